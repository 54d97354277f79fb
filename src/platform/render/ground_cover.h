// Ground cover: the ground cells that opaque boxes (streets, building blocks) hide from every
// side. The ground is drawn after them, so each of its pixels under a street is rasterized and
// then rejected by the depth test; leaving those cells out saves the work and changes no pixel.
//
// A cell is left out only when it lies wholly inside the union of the boxes, each box holding
// the ground of its part between its bottom and its top: no ray from outside a closed opaque box
// reaches it (a box floating even a hair above the ground keeps the cells under it).
#pragma once

#include <memory>
#include <vector>

#include "platform/render/mesh.h"

namespace eng {

class Renderable;

/// Whether `r` is a closed opaque box whose world bounds are its faces: the box primitive, a
/// lit or unlit opaque material, axes along the world's.
bool isCoveringBox(const Renderable& r);

/// `tile` (triangles two a cell, as the terrain cuts them; placed by `toWorld`) without the
/// cells the boxes (world bounds of covering boxes) hide, or nullptr when they hide none. The
/// boxes a left-out cell relies on get their `relied` flag set (`relied` as long as `boxes`).
std::shared_ptr<const Mesh> uncoveredTile(const Mesh& tile, const mat4& toWorld, const std::vector<Bounds>& boxes,
                                          std::vector<bool>& relied);

}  // namespace eng
