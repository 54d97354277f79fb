// Heightfield: a square grid of ground heights, the one description of a terrain that the
// terrain mesh (render) and the terrain collider (physics) both read. Header only, so either
// module uses it without linking the other.
//
// The grid starts at its object's origin: sample (x, z) sits at local
// (x * size.x / (resolution-1), height, z * size.z / (resolution-1)). Heights are fractions
// 0..1 of size.y, row by row along +Z, each row along +X: heights[z * resolution + x]. Each cell
// is cut into two triangles along the diagonal from (x, z+1) to (x+1, z); heightAt() follows
// those triangles, and so must every mesh or collision shape built from the grid.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace eng {

/// Largest authored terrain: samples per side (memory goes as its square) and metres per side.
inline constexpr int kMaxTerrainResolution = 1025;
inline constexpr double kMaxTerrainSize = 100000.0;

struct Heightfield {
    int resolution = 0;          ///< samples per side (at least 2 when valid)
    vec3 size{0.0f};             ///< metres: x width, y height range, z length
    std::vector<float> heights;  ///< fractions of size.y

    bool valid() const { return resolution >= 2 && heights.size() == static_cast<size_t>(resolution) * resolution; }
    /// Height fraction of sample (x, z), clamped to the grid.
    float sample(int x, int z) const {
        x = std::clamp(x, 0, resolution - 1);
        z = std::clamp(z, 0, resolution - 1);
        return heights[static_cast<size_t>(z) * resolution + x];
    }
    /// Local position of sample (x, z) in metres.
    vec3 samplePosition(int x, int z) const {
        const float last = static_cast<float>(resolution - 1);
        return {size.x * x / last, sample(x, z) * size.y, size.z * z / last};
    }
    /// Height in metres at a local XZ point, on the grid's triangles; the edge height outside.
    float heightAt(float localX, float localZ) const {
        if (!valid()) return 0.0f;
        const int last = resolution - 1;
        const float gx = std::clamp(size.x > 0 ? localX / size.x * last : 0.0f, 0.0f, static_cast<float>(last));
        const float gz = std::clamp(size.z > 0 ? localZ / size.z * last : 0.0f, 0.0f, static_cast<float>(last));
        const int x = std::min(static_cast<int>(gx), last - 1), z = std::min(static_cast<int>(gz), last - 1);
        const float u = gx - x, v = gz - z;
        float h;
        if (u + v <= 1.0f)
            h = sample(x, z) + u * (sample(x + 1, z) - sample(x, z)) + v * (sample(x, z + 1) - sample(x, z));
        else
            h = sample(x + 1, z + 1) + (1.0f - u) * (sample(x, z + 1) - sample(x + 1, z + 1)) +
                (1.0f - v) * (sample(x + 1, z) - sample(x + 1, z + 1));
        return h * size.y;
    }
    /// Surface normal at a local XZ point (central differences over one cell).
    vec3 normalAt(float localX, float localZ) const {
        const float last = static_cast<float>(std::max(resolution - 1, 1));
        const float dx = std::max(size.x / last, 1e-3f), dz = std::max(size.z / last, 1e-3f);
        const float hl = heightAt(localX - dx, localZ), hr = heightAt(localX + dx, localZ);
        const float hd = heightAt(localX, localZ - dz), hu = heightAt(localX, localZ + dz);
        return glm::normalize(vec3((hl - hr) / (2 * dx), 1.0f, (hd - hu) / (2 * dz)));
    }

    /// Deterministic smooth hills in 0..1 (stretched to the full range): three octaves of value
    /// noise with tops about `spacing` metres apart.
    static std::vector<float> generateHills(int res, vec2 extent, int seed, float spacing) {
        res = std::max(res, 2);
        spacing = spacing > 0.0f ? spacing : 50.0f;
        std::vector<float> out(static_cast<size_t>(res) * res);
        constexpr float kAmplitude[] = {1.0f, 0.4f, 0.15f};
        float lo = 1e9f, hi = -1e9f;
        for (int z = 0; z < res; ++z)
            for (int x = 0; x < res; ++x) {
                const float wx = extent.x * x / (res - 1), wz = extent.y * z / (res - 1);
                float h = 0.0f, cell = spacing;
                for (int o = 0; o < 3; ++o, cell *= 0.5f)
                    h += kAmplitude[o] * valueNoise(wx / cell, wz / cell, seed, o);
                out[static_cast<size_t>(z) * res + x] = h;
                lo = std::min(lo, h);
                hi = std::max(hi, h);
            }
        for (float& h : out) h = hi > lo ? (h - lo) / (hi - lo) : 0.0f;
        return out;
    }

private:
    // A plain integer hash: independent of the engine's random source, equal on every machine.
    static float latticeValue(int x, int z, int seed, int octave) {
        uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(z) * 0xd8163841u ^
                     static_cast<uint32_t>(seed) * 0xcb1ab31fu ^ static_cast<uint32_t>(octave) * 0x165667b1u;
        h ^= h >> 15;
        h *= 0x2c1b3c6du;
        h ^= h >> 12;
        h *= 0x297a2d39u;
        h ^= h >> 15;
        return static_cast<float>(h & 0xffffffu) / 16777216.0f;
    }
    static float valueNoise(float x, float z, int seed, int octave) {
        auto smooth = [](float t) { return t * t * (3.0f - 2.0f * t); };
        const float fx = std::floor(x), fz = std::floor(z);
        const int ix = static_cast<int>(fx), iz = static_cast<int>(fz);
        const float tx = smooth(x - fx), tz = smooth(z - fz);
        const float a = latticeValue(ix, iz, seed, octave), b = latticeValue(ix + 1, iz, seed, octave);
        const float c = latticeValue(ix, iz + 1, seed, octave), d = latticeValue(ix + 1, iz + 1, seed, octave);
        const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
        return top + (bottom - top) * tz;
    }
};

}  // namespace eng
