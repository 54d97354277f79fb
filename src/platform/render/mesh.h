// Mesh: CPU-side triangles (positions, normals, uv, vertex colours) and the built-in primitives.
// Meshes never touch GL: the renderer uploads them on first use and again whenever `version`
// grows, so components that build or change meshes work headless.
//
// Primitives, all centred on the origin with unit size (scale the object to size them):
//   "box"      1 x 1 x 1
//   "sphere"   diameter 1
//   "cylinder" diameter 1, height 1 along Y
//   "capsule"  diameter 1, height 2 along Y (hemispherical ends)
//   "cone"     base diameter 1 at y = -0.5, apex at y = +0.5
//   "plane"    1 x 1 in XZ, facing +Y
//   "quad"     1 x 1 in XY, facing -Z (towards a camera that looks along +Z)
//   "arrow"    a solid arrow 1 x 1 x 1 pointing along +Z, its face up (+Y); scale Y to its
//              thickness
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace eng {

struct Vertex {
    vec3 position{0.0f};
    vec3 normal{0.0f, 1.0f, 0.0f};
    vec2 uv{0.0f};
    vec4 color{1.0f};  ///< multiplies the material colour (terrain shading, strip opacity)
};

/// Axis-aligned box by centre and half size.
struct Bounds {
    vec3 center{0.0f};
    vec3 extents{0.0f};
    float radius() const { return glm::length(extents); }
};

class Mesh {
public:
    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  ///< triangles, counter-clockwise seen from the front

    /// Recomputes the bounds and bumps the version; call after changing the arrays.
    void changed();
    const Bounds& bounds() const { return bounds_; }
    /// Unique per mesh object, never reused: the renderer's cache key.
    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }

private:
    Bounds bounds_;
    uint64_t id_;
    uint64_t version_ = 1;
};

/// The shared mesh of a built-in primitive, or nullptr for an unknown name.
std::shared_ptr<const Mesh> primitiveMesh(std::string_view name);
/// The coarse form of a round primitive (sphere, cylinder, capsule, cone: 16 sides instead of 32,
/// and for the sphere and capsule half the rings) for where it is drawn small, or nullptr for
/// any other mesh.
const Mesh* coarsePrimitive(const Mesh* mesh);
/// Names accepted by primitiveMesh().
const std::vector<std::string_view>& primitiveNames();

}  // namespace eng
