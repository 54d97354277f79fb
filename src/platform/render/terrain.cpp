#include "platform/render/terrain.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/render/bounds.h"

namespace eng {

void TerrainFlat::reflect(Reflect<TerrainFlat>& r) {
    r.field("center", &TerrainFlat::center).field("radius", &TerrainFlat::radius).field("height", &TerrainFlat::height);
    r.field("falloff", &TerrainFlat::falloff).field("dirt", &TerrainFlat::dirt);
}

void Terrain::reflect(Reflect<Terrain>& r) {
    r.base<Renderable>();
    r.field("size", &Terrain::size).field("resolution", &Terrain::resolution).field("hillHeight", &Terrain::hillHeight);
    r.field("featureSize", &Terrain::featureSize).field("seed", &Terrain::seed).field("flats", &Terrain::flats);
    r.field("heights", &Terrain::heights).field("material", &Terrain::material);
    r.field("grassColor", &Terrain::grassColor).field("dirtColor", &Terrain::dirtColor).field("rockColor", &Terrain::rockColor);
}
TRACTOR_REGISTER(Terrain)

namespace {

float lattice(int x, int z, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffff) / 65535.0f;
}

float valueNoise(float x, float z, uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x)), z0 = static_cast<int>(std::floor(z));
    float fx = x - x0, fz = z - z0;
    fx = fx * fx * (3 - 2 * fx);
    fz = fz * fz * (3 - 2 * fz);
    const float a = lattice(x0, z0, seed), b = lattice(x0 + 1, z0, seed);
    const float c = lattice(x0, z0 + 1, seed), d = lattice(x0 + 1, z0 + 1, seed);
    const float top = a + (b - a) * fx, bottom = c + (d - c) * fx;
    return top + (bottom - top) * fz;
}

float hills(float x, float z, uint32_t seed) {
    float sum = 0, amp = 0.55f, norm = 0, freq = 1;
    for (int o = 0; o < 4; ++o) {
        sum += amp * valueNoise(x * freq, z * freq, seed + 17 * o);
        norm += amp;
        amp *= 0.45f;
        freq *= 2.1f;
    }
    return sum / norm;
}

/// Weight 1 inside the plateau, easing to 0 across its falloff.
float flatWeight(const TerrainFlat& f, vec2 p) {
    const float d = glm::length(p - f.center);
    if (d <= f.radius) return 1.0f;
    if (f.falloff <= 0.0f || d >= f.radius + f.falloff) return 0.0f;
    const float t = 1.0f - (d - f.radius) / f.falloff;
    return t * t * (3 - 2 * t);
}

}  // namespace

void Terrain::onCreate() { rebuild(); }

void Terrain::rebuild() {
    const int n = std::clamp(resolution, 2, 1025);
    if (n != resolution) logWarning(object().path() + ": Terrain: resolution " + std::to_string(resolution) + " clamped to " + std::to_string(n));
    field_.resolution = n;
    field_.size = glm::max(size, vec2(0.1f));
    field_.heights.assign(static_cast<size_t>(n) * n, 0.0f);
    const bool explicitHeights = heights.size() == field_.heights.size();
    if (!heights.empty() && !explicitHeights)
        logError(object().path() + ": Terrain: " + std::to_string(heights.size()) + " heights given, " +
                 std::to_string(field_.heights.size()) + " needed; using generated hills");
    std::vector<float> dirtWeight(field_.heights.size(), 0.0f);
    const float feature = std::max(featureSize, 1.0f);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const size_t i = static_cast<size_t>(z) * n + x;
            const vec3 p = field_.samplePosition(x, z);
            float h = explicitHeights ? heights[i] : hillHeight * hills(p.x / feature, p.z / feature, static_cast<uint32_t>(seed));
            for (const TerrainFlat& f : flats) {
                const float w = flatWeight(f, {p.x, p.z});
                h += (f.height - h) * w;
                dirtWeight[i] = std::max(dirtWeight[i], w * f.dirt);
            }
            field_.heights[i] = h;
        }

    if (!mesh_) mesh_ = std::make_shared<Mesh>();
    Mesh& m = *mesh_;
    m.vertices.resize(field_.heights.size());
    const vec3 grass(grassColor.r, grassColor.g, grassColor.b), dirt(dirtColor.r, dirtColor.g, dirtColor.b),
        rock(rockColor.r, rockColor.g, rockColor.b);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const size_t i = static_cast<size_t>(z) * n + x;
            Vertex& v = m.vertices[i];
            v.position = field_.samplePosition(x, z);
            v.normal = field_.normalAt(v.position.x, v.position.z);
            v.uv = {v.position.x / 8.0f, v.position.z / 8.0f};
            const float slope = 1.0f - v.normal.y;
            const float patch = valueNoise(v.position.x / 9.0f, v.position.z / 9.0f, static_cast<uint32_t>(seed) + 99);
            float toDirt = std::clamp((slope - 0.12f) / 0.18f, 0.0f, 1.0f);
            toDirt = std::max(toDirt, dirtWeight[i]);
            toDirt = std::max(toDirt, std::clamp((patch - 0.78f) * 3.0f, 0.0f, 0.5f));
            const float toRock = std::clamp((slope - 0.38f) / 0.15f, 0.0f, 1.0f);
            vec3 c = glm::mix(glm::mix(grass, dirt, toDirt), rock, toRock);
            c *= 0.9f + 0.2f * patch;
            v.color = vec4(c, 1.0f);
        }
    m.indices.clear();
    m.indices.reserve(static_cast<size_t>(n - 1) * (n - 1) * 6);
    // Each cell splits from (x, z) to (x+1, z+1), as Heightfield::heightAt assumes.
    for (int z = 0; z + 1 < n; ++z)
        for (int x = 0; x + 1 < n; ++x) {
            const auto a = static_cast<uint32_t>(z * n + x), b = a + 1, c = a + static_cast<uint32_t>(n), d = c + 1;
            m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
        }
    m.changed();
}

float Terrain::groundHeight(vec3 world) const {
    const vec3 local = glm::inverse(transform().rotation()) * (world - transform().position());
    return transform().position().y + field_.heightAt(local.x, local.z);
}

Bounds Terrain::worldBounds() const {
    if (!mesh_) return {transform().position(), vec3(0.0f)};
    return transformBounds(mesh_->bounds(), transform().localToWorld());
}

}  // namespace eng
