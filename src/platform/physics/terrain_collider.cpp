#include "platform/physics/terrain_collider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/transform.h"

namespace eng {

namespace {
// Lattice value in [0, 1) for generated hills; a plain integer hash keeps it independent of
// the engine's random source and identical on every machine.
float latticeValue(int x, int z, int seed, int octave) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(z) * 0xd8163841u ^
                 static_cast<uint32_t>(seed) * 0xcb1ab31fu ^ static_cast<uint32_t>(octave) * 0x165667b1u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffffu) / 16777216.0f;
}

float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

float valueNoise(float x, float z, int seed, int octave) {
    const float fx = std::floor(x), fz = std::floor(z);
    const int ix = static_cast<int>(fx), iz = static_cast<int>(fz);
    const float tx = smooth(x - fx), tz = smooth(z - fz);
    const float a = latticeValue(ix, iz, seed, octave), b = latticeValue(ix + 1, iz, seed, octave);
    const float c = latticeValue(ix, iz + 1, seed, octave), d = latticeValue(ix + 1, iz + 1, seed, octave);
    return lerp(lerp(a, b, tx), lerp(c, d, tx), tz);
}
}  // namespace

TerrainCollider::TerrainCollider() = default;
// The shape reads metres_: drop it before our members go.
TerrainCollider::~TerrainCollider() { dropShape(); }

void TerrainCollider::reflect(Reflect<TerrainCollider>& r) {
    r.base<Collider>()
        .field("resolution", &TerrainCollider::resolution)
        .field("size", &TerrainCollider::size)
        .field("heights", &TerrainCollider::heights)
        .field("seed", &TerrainCollider::seed)
        .field("hillSpacing", &TerrainCollider::hillSpacing);
}
TRACTOR_REGISTER(TerrainCollider)

std::vector<float> TerrainCollider::generateHills(int res, vec2 extent, int seed, float spacing) {
    res = std::max(res, 2);
    spacing = spacing > 0.0f ? spacing : 50.0f;
    std::vector<float> out(static_cast<size_t>(res) * res);
    constexpr float kAmplitude[] = {1.0f, 0.4f, 0.15f};
    float lo = 1e9f, hi = -1e9f;
    for (int z = 0; z < res; ++z)
        for (int x = 0; x < res; ++x) {
            const float wx = extent.x * x / (res - 1), wz = extent.y * z / (res - 1);
            float h = 0.0f, cell = spacing;
            for (int o = 0; o < 3; ++o, cell *= 0.5f) h += kAmplitude[o] * valueNoise(wx / cell, wz / cell, seed, o);
            out[static_cast<size_t>(z) * res + x] = h;
            lo = std::min(lo, h);
            hi = std::max(hi, h);
        }
    // Stretch to the full height range, so `size.y` is the drop from the highest top.
    for (float& h : out) h = hi > lo ? (h - lo) / (hi - lo) : 0.0f;
    return out;
}

void TerrainCollider::prepareSamples() {
    if (samplesReady_) return;
    samplesReady_ = true;
    if (resolution < 2) {
        logError("TerrainCollider on " + describe() + ": resolution " + std::to_string(resolution) +
                 " is below 2; using 2");
        resolution = 2;
    }
    const size_t n = static_cast<size_t>(resolution) * resolution;
    if (heights.empty()) {
        samples_ = generateHills(resolution, vec2(size.x, size.z), seed, hillSpacing);
        return;
    }
    if (heights.size() != n) {
        logError("TerrainCollider on " + describe() + ": " + std::to_string(heights.size()) +
                 " heights for resolution " + std::to_string(resolution) + " (needs " + std::to_string(n) +
                 "); using a flat terrain");
        samples_.assign(n, 0.0f);
        return;
    }
    samples_.resize(n);
    for (size_t i = 0; i < n; ++i) samples_[i] = std::clamp(heights[i], 0.0f, 1.0f);
}

void TerrainCollider::refresh() {
    samplesReady_ = false;
    Collider::refresh();
}

const std::vector<float>& TerrainCollider::samples() {
    prepareSamples();
    return samples_;
}

float TerrainCollider::heightAt(float worldX, float worldZ) {
    prepareSamples();
    const Transform& t = transform();
    const vec3 local = t.inverseTransformPoint(vec3(worldX, t.position().y, worldZ)) - center;
    const int last = resolution - 1;
    const float gx = std::clamp(size.x > 0 ? local.x / size.x * last : 0.0f, 0.0f, static_cast<float>(last));
    const float gz = std::clamp(size.z > 0 ? local.z / size.z * last : 0.0f, 0.0f, static_cast<float>(last));
    const int x = std::min(static_cast<int>(gx), last - 1), z = std::min(static_cast<int>(gz), last - 1);
    const float u = gx - x, v = gz - z;
    auto at = [&](int i, int j) { return samples_[static_cast<size_t>(j) * resolution + i]; };
    // Same triangles as the collision shape: the diagonal runs from (x, z + 1) to (x + 1, z).
    float h;
    if (u + v <= 1.0f)
        h = at(x, z) + u * (at(x + 1, z) - at(x, z)) + v * (at(x, z + 1) - at(x, z));
    else
        h = at(x + 1, z + 1) + (1.0f - u) * (at(x, z + 1) - at(x + 1, z + 1)) +
            (1.0f - v) * (at(x + 1, z) - at(x + 1, z + 1));
    return t.transformPoint(vec3(local.x, h * size.y, local.z) + center).y;
}

vec3 TerrainCollider::shapeOffset(vec3 scale) const {
    // Bullet centres a heightfield on its bounds; our origin is the low corner.
    return vec3(std::abs(size.x), std::abs(size.y), std::abs(size.z)) * scale * 0.5f;
}

std::unique_ptr<btCollisionShape> TerrainCollider::buildShape(vec3 scale, bool forBody) {
    if (forBody) {
        logError("TerrainCollider on " + describe() + " cannot move with a Rigidbody; no collision");
        return nullptr;
    }
    prepareSamples();
    const vec3 extent = glm::max(glm::abs(size) * scale, vec3(0.001f));
    metres_.resize(samples_.size());
    for (size_t i = 0; i < samples_.size(); ++i) metres_[i] = samples_[i] * extent.y;
    auto field =
        std::make_unique<btHeightfieldTerrainShape>(resolution, resolution, metres_.data(), 0.0f, extent.y, 1, false);
    const float cells = static_cast<float>(resolution - 1);
    field->setLocalScaling(btVector3(extent.x / cells, 1.0f, extent.z / cells));
    field->buildAccelerator();
    return field;
}

}  // namespace eng
