// Heightfield: a square grid of terrain heights, the one description of the ground that both
// the terrain mesh and a physics terrain collider read. Header only and free of GL and of the
// render library, so other modules can use it without linking render.
//
// The grid is centred on its object: sample (0, 0) is at local (-size.x/2, -size.y/2) in XZ and
// sample (resolution-1, resolution-1) at (+size.x/2, +size.y/2). Heights are metres above the
// object's origin, row by row along +Z: heights[z * resolution + x].
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/math.h"

namespace eng {

struct Heightfield {
    int resolution = 0;   ///< samples per side (at least 2 when valid)
    vec2 size{0.0f};      ///< extent in metres along X and Z
    std::vector<float> heights;

    bool valid() const { return resolution >= 2 && heights.size() == static_cast<size_t>(resolution) * resolution; }
    float spacingX() const { return size.x / static_cast<float>(resolution - 1); }
    float spacingZ() const { return size.y / static_cast<float>(resolution - 1); }
    float sample(int x, int z) const {
        x = std::clamp(x, 0, resolution - 1);
        z = std::clamp(z, 0, resolution - 1);
        return heights[static_cast<size_t>(z) * resolution + x];
    }
    /// Local position of sample (x, z), height included.
    vec3 samplePosition(int x, int z) const {
        return {-0.5f * size.x + x * spacingX(), sample(x, z), -0.5f * size.y + z * spacingZ()};
    }
    /// Height at a local XZ point, interpolated over the triangle the mesh uses there (each
    /// cell is split from (x, z) to (x+1, z+1)); clamped to the edge outside the grid.
    float heightAt(float localX, float localZ) const {
        if (!valid()) return 0.0f;
        const float fx = std::clamp((localX + 0.5f * size.x) / spacingX(), 0.0f, resolution - 1.0f);
        const float fz = std::clamp((localZ + 0.5f * size.y) / spacingZ(), 0.0f, resolution - 1.0f);
        const int x = std::min(static_cast<int>(fx), resolution - 2);
        const int z = std::min(static_cast<int>(fz), resolution - 2);
        const float u = fx - x, v = fz - z;
        const float h00 = sample(x, z), h10 = sample(x + 1, z), h01 = sample(x, z + 1), h11 = sample(x + 1, z + 1);
        if (u >= v) return h00 + u * (h10 - h00) + v * (h11 - h10);
        return h00 + v * (h01 - h00) + u * (h11 - h01);
    }
    /// Surface normal at a local XZ point (central differences).
    vec3 normalAt(float localX, float localZ) const {
        const float dx = spacingX(), dz = spacingZ();
        const float hl = heightAt(localX - dx, localZ), hr = heightAt(localX + dx, localZ);
        const float hd = heightAt(localX, localZ - dz), hu = heightAt(localX, localZ + dz);
        return glm::normalize(vec3((hl - hr) / (2 * dx), 1.0f, (hd - hu) / (2 * dz)));
    }
    float minHeight() const { return heights.empty() ? 0.0f : *std::min_element(heights.begin(), heights.end()); }
    float maxHeight() const { return heights.empty() ? 0.0f : *std::max_element(heights.begin(), heights.end()); }
};

}  // namespace eng
