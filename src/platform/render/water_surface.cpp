/*
 * Builds a flat grid of triangles when the component is created and reports a box with room for
 * the waves. The vertices stay level here, so later changes to the wave fields affect the bounds
 * without a new mesh.
 */
#include "platform/render/water_surface.h"

#include <algorithm>

#include "platform/core/heightfield.h"
#include "platform/core/scene_object.h"
#include "platform/render/bounds.h"

namespace eng {

void WaterSurface::reflect(Reflect<WaterSurface>& r) {
    r.base<Renderable>();
    r.field("size", &WaterSurface::size, {0.01, kMaxTerrainSize})
        .field("cells", &WaterSurface::cells, {1, 1024})
        .field("waveHeight", &WaterSurface::waveHeight);
    r.field("waveLength", &WaterSurface::waveLength).field("waveSpeed", &WaterSurface::waveSpeed);
    r.field("material", &WaterSurface::material);
}
TRACTOR_REGISTER(WaterSurface);

WaterSurface::WaterSurface() {
    castShadows = false;
    material.shader = ShaderKind::Water;
    material.color = {0.22f, 0.52f, 0.58f, 0.72f};
    material.secondColor = {0.04f, 0.18f, 0.26f, 1.0f};
    material.smoothness = 0.9f;
}

void WaterSurface::onCreate() {
    // At least one cell, because n divides below. The upper limit gives 513 * 513 = 263169
    // vertices.
    const int n = std::clamp(cells, 1, 512);
    mesh_ = std::make_shared<Mesh>();
    Mesh& m = *mesh_;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            Vertex v;
            const float u = static_cast<float>(x) / n, w = static_cast<float>(z) / n;
            v.position = {(u - 0.5f) * size.x, 0.0f, (w - 0.5f) * size.y};
            // One texture repeat per 10 metres, whatever the cell count: a 100 metre side runs
            // from 0 to 10.
            v.uv = {u * size.x / 10.0f, w * size.y / 10.0f};
            m.vertices.push_back(v);
        }
    const auto stride = static_cast<uint32_t>(n + 1);
    for (uint32_t z = 0; z < static_cast<uint32_t>(n); ++z)
        for (uint32_t x = 0; x < static_cast<uint32_t>(n); ++x) {
            // With 64 cells the stride is 65, so the first cell has corners 0, 1, 65, 66 and
            // triangles 0-1-66 and 0-66-65.
            const uint32_t a = z * stride + x, b = a + 1, c = a + stride, d = c + 1;
            m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
        }
    m.changed();
}

Bounds WaterSurface::worldBounds() const {
    // Half sizes around the centre: the default surface gives 50, 0.15, 50. The minimum of 0.01
    // keeps the box from going flat when there are no waves.
    Bounds local{vec3(0.0f), vec3(0.5f * size.x, std::max(waveHeight, 0.01f), 0.5f * size.y)};
    return transformBounds(local, transform().localToWorld());
}

}  // namespace eng
