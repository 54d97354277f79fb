// Terrain: ground built from a heightfield, drawn as one lit mesh whose vertex colours blend
// grass, dirt and rock by height and slope. The heights come from `heights` when authored
// (resolution x resolution values), else from rolling value noise of `hillHeight` and
// `featureSize`, flattened by `flats` (plateaus for roads, yards and start areas).
//
//     { "type": "Terrain", "size": [400, 400], "resolution": 129, "hillHeight": 12,
//       "featureSize": 90, "seed": 3, "material": "Grass",
//       "flats": [ { "center": [0, 0], "radius": 40, "height": 0, "falloff": 30 } ] }
#pragma once

#include <memory>
#include <vector>

#include "platform/render/heightfield.h"
#include "platform/render/material.h"
#include "platform/render/renderable.h"

namespace eng {

/// A round plateau: inside `radius` the ground is at `height`, blending back over `falloff`.
struct TerrainFlat {
    TRACTOR_RECORD(TerrainFlat)
    vec2 center{0.0f};   ///< local XZ, metres
    float radius = 10.0f;
    float height = 0.0f;
    float falloff = 10.0f;
    float dirt = 0.0f;   ///< 0..1: how much bare dirt the plateau shows (yards, tracks)
};

class Terrain : public Renderable {
    TRACTOR_COMPONENT(Terrain)
public:
    vec2 size{200.0f, 200.0f};  ///< metres along X and Z, centred on the object
    int resolution = 129;       ///< samples per side
    float hillHeight = 8.0f;    ///< metres between the lowest and highest noise ground
    float featureSize = 60.0f;  ///< metres across a typical hill
    int seed = 1;
    std::vector<TerrainFlat> flats;
    std::vector<float> heights;  ///< explicit heights (metres), row by row along +Z; overrides noise
    Material material;           ///< texture and tint; vertex colours add the grass/dirt/rock blend
    Color grassColor{0.36f, 0.55f, 0.22f, 1.0f};
    Color dirtColor{0.52f, 0.42f, 0.28f, 1.0f};
    Color rockColor{0.48f, 0.47f, 0.45f, 1.0f};

    /// The heights in use (built on creation; rebuild() after changing the fields).
    const Heightfield& heightfield() const { return field_; }
    /// World height of the ground under a world XZ point (the object's position and heading
    /// applied; scale is not).
    float groundHeight(vec3 world) const;
    void rebuild();
    const Mesh* mesh() const { return mesh_.get(); }
    Bounds worldBounds() const override;

    void onCreate() override;

private:
    Heightfield field_;
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace eng
