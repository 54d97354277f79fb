#include "platform/render/ground_cover.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/render/bounds.h"
#include "platform/render/mesh_renderer.h"

namespace eng {

bool isCoveringBox(const Renderable& r) {
    const auto* mr = componentCast<MeshRenderer>(&r);
    static const std::shared_ptr<const Mesh> box = primitiveMesh("box");
    if (!mr || mr->currentMesh() != box.get()) return false;
    if (mr->material.shader != ShaderKind::Lit && mr->material.shader != ShaderKind::Unlit) return false;
    // Each axis of the box along one world axis: its world bounds are then the box itself.
    const mat4 m = mr->transform().localToWorld();
    for (int c = 0; c < 3; ++c) {
        const vec3 a = glm::abs(vec3(m[c]));
        const float longest = std::max({a.x, a.y, a.z});
        if (longest <= 0.0f || a.x + a.y + a.z - longest > 1e-5f * longest) return false;
    }
    return true;
}

namespace {

/// Whether the rectangle [x0, x1] x [z0, z1] with ground heights in [low, high] lies wholly inside
/// the union of the boxes that hold those heights. Cut at every box edge crossing it, each piece
/// lies wholly inside or wholly outside each box, so its centre decides.
bool hidden(float x0, float x1, float z0, float z1, float low, float high, const std::vector<Bounds>& boxes,
            std::vector<bool>& relied) {
    std::vector<const Bounds*> holding;
    std::vector<float> xs{x0, x1}, zs{z0, z1};
    for (const Bounds& b : boxes) {
        const vec3 lo = b.center - b.extents, hi = b.center + b.extents;
        if (lo.y > low || hi.y < high || hi.x <= x0 || lo.x >= x1 || hi.z <= z0 || lo.z >= z1) continue;
        holding.push_back(&b);
        for (float x : {lo.x, hi.x})
            if (x > x0 && x < x1) xs.push_back(x);
        for (float z : {lo.z, hi.z})
            if (z > z0 && z < z1) zs.push_back(z);
    }
    if (holding.empty()) return false;
    std::sort(xs.begin(), xs.end());
    std::sort(zs.begin(), zs.end());
    for (size_t i = 0; i + 1 < xs.size(); ++i)
        for (size_t j = 0; j + 1 < zs.size(); ++j) {
            const float x = 0.5f * (xs[i] + xs[i + 1]), z = 0.5f * (zs[j] + zs[j + 1]);
            const bool inside = std::any_of(holding.begin(), holding.end(), [&](const Bounds* b) {
                return std::abs(x - b->center.x) <= b->extents.x && std::abs(z - b->center.z) <= b->extents.z;
            });
            if (!inside) return false;
        }
    for (const Bounds* b : holding) relied[static_cast<size_t>(b - boxes.data())] = true;
    return true;
}

}  // namespace

std::shared_ptr<const Mesh> uncoveredTile(const Mesh& tile, const mat4& toWorld, const std::vector<Bounds>& boxes,
                                          std::vector<bool>& relied) {
    auto out = std::make_shared<Mesh>();
    out->vertices = tile.vertices;
    out->indices.reserve(tile.indices.size());
    // Each cell is two triangles {a, b, c, b, e, c}: a its first corner, e the opposite one.
    for (size_t i = 0; i + 6 <= tile.indices.size(); i += 6) {
        vec3 corner[4];
        for (int k = 0; k < 4; ++k)
            corner[k] = vec3(toWorld * vec4(tile.vertices[tile.indices[i + (k < 3 ? k : 4)]].position, 1.0f));
        float low = corner[0].y, high = corner[0].y;
        vec2 lo(corner[0].x, corner[0].z), hi = lo;
        for (const vec3& p : corner) {
            low = std::min(low, p.y), high = std::max(high, p.y);
            lo = glm::min(lo, vec2(p.x, p.z)), hi = glm::max(hi, vec2(p.x, p.z));
        }
        if (!hidden(lo.x, hi.x, lo.y, hi.y, low, high, boxes, relied))
            out->indices.insert(out->indices.end(), tile.indices.begin() + static_cast<std::ptrdiff_t>(i),
                                tile.indices.begin() + static_cast<std::ptrdiff_t>(i + 6));
    }
    if (out->indices.size() == tile.indices.size()) return nullptr;
    out->changed();
    return out;
}

}  // namespace eng
