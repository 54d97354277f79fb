/*
 * Builds a Bullet heightfield from authored or generated height fractions and answers height
 * queries from the same samples. prepareSamples fills grid_ on first demand by samples, heightAt
 * or buildShape, and refresh clears the flag so that changed fields are taken up. buildShape
 * writes scaled heights to metres_, which the shape reads in place, so that vector must outlive
 * the shape.
 */
#include "platform/physics/terrain_collider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/heightfield.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/transform.h"
#include "platform/physics/ground_shape.h"

namespace eng {

TerrainCollider::TerrainCollider() = default;
// The shape reads metres_: drop it before our members go.
TerrainCollider::~TerrainCollider() { dropShape(); }

void TerrainCollider::reflect(Reflect<TerrainCollider>& r) {
    r.base<Collider>()
        .field("resolution", &TerrainCollider::resolution, {2, kMaxTerrainResolution})
        .field("size", &TerrainCollider::size, {0.01, kMaxTerrainSize})
        .field("heights", &TerrainCollider::heights, {0, double(kMaxTerrainResolution) * kMaxTerrainResolution})
        .field("seed", &TerrainCollider::seed)
        .field("hillSpacing", &TerrainCollider::hillSpacing);
}
TRACTOR_REGISTER(TerrainCollider);

std::vector<float> TerrainCollider::generateHills(int res, vec2 extent, int seed, float spacing) {
    return Heightfield::generateHills(res, extent, seed, spacing);
}

void TerrainCollider::prepareSamples() {
    if (samplesReady_) return;
    // Set before the checks, so bad input is logged once per refresh and not at each query.
    samplesReady_ = true;
    if (resolution < 2) {
        logError("TerrainCollider on " + describe() + ": resolution " + std::to_string(resolution) +
                 " is below 2; using 2");
        resolution = 2;
    }
    grid_.resolution = resolution;
    grid_.size = size;
    // The cast makes the product size_t, so a large resolution does not overflow int.
    const size_t n = static_cast<size_t>(resolution) * resolution;
    if (heights.empty()) {
        grid_.heights = generateHills(resolution, vec2(size.x, size.z), seed, hillSpacing);
        return;
    }
    // A wrong count would shift the rows against each other, so none of the values are used.
    // Resolution 65 needs 4225.
    if (heights.size() != n) {
        logError("TerrainCollider on " + describe() + ": " + std::to_string(heights.size()) +
                 " heights for resolution " + std::to_string(resolution) + " (needs " + std::to_string(n) +
                 "); using a flat terrain");
        grid_.heights.assign(n, 0.0f);
        return;
    }
    grid_.heights.resize(n);
    // Clamping keeps each sample within the 0 to extent.y range given to the collision shape.
    for (size_t i = 0; i < n; ++i) grid_.heights[i] = std::clamp(heights[i], 0.0f, 1.0f);
}

void TerrainCollider::refresh() {
    // Cleared before the base call, so that any rebuild it starts reads the new fields.
    samplesReady_ = false;
    Collider::refresh();
}

const std::vector<float>& TerrainCollider::samples() {
    prepareSamples();
    return grid_.heights;
}

float TerrainCollider::heightAt(float worldX, float worldZ) {
    prepareSamples();
    const Transform& t = transform();
    // With a heading at most, local x and z do not depend on the height passed in, so the object's
    // own will do. The samples start at center, which is taken off for the lookup and added back
    // after it.
    const vec3 local = t.inverseTransformPoint(vec3(worldX, t.position().y, worldZ)) - center;
    // The shared grid follows the collision shape's triangles.
    return t.transformPoint(vec3(local.x, grid_.heightAt(local.x, local.z), local.z) + center).y;
}

// Size (200, 20, 200) at scale 1 gives (100, 10, 100).
vec3 TerrainCollider::shapeOffset(vec3 scale) const {
    // Bullet centres a heightfield on its bounds; our origin is the low corner.
    return vec3(std::abs(size.x), std::abs(size.y), std::abs(size.z)) * scale * 0.5f;
}

std::unique_ptr<btCollisionShape> TerrainCollider::buildShape(vec3 scale, bool forBody) {
    // Bullet's heightfields are for static objects only, so a body gets no shape from a terrain.
    if (forBody) {
        logError("TerrainCollider on " + describe() + " cannot move with a Rigidbody; no collision");
        return nullptr;
    }
    prepareSamples();
    // The 1 mm floor keeps the cell size and height range above zero for a flat or zero size.
    const vec3 extent = glm::max(glm::abs(size) * scale, vec3(0.001f));
    metres_.resize(grid_.heights.size());
    for (size_t i = 0; i < grid_.heights.size(); ++i) metres_[i] = grid_.heights[i] * extent.y;
    auto field = std::make_unique<GroundShape>(resolution, resolution, metres_.data(), 0.0f, extent.y, 1, false);
    // There is one cell fewer than samples per side: 65 samples over 200 m make 64 cells of 3.125
    // m. The vertical scale stays 1 because metres_ already holds scaled heights.
    const float cells = static_cast<float>(resolution - 1);
    field->setLocalScaling(btVector3(extent.x / cells, 1.0f, extent.z / cells));
    field->buildAccelerator();
    field->buildCellRanges();
    return field;
}

}  // namespace eng
