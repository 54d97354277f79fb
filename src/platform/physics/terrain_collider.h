// TerrainCollider: a static heightfield. Its object's origin is the terrain's corner: samples
// cover x in [0, size.x] and z in [0, size.z] of the object's space, heights y in [0, size.y].
//
// `heights` holds resolution x resolution values in 0..1 (fractions of size.y), row by row
// along +z, each row along +x. Left empty, smooth hills are generated from `seed` and
// `hillSpacing`, so a hilly level needs no height data in its scene file. Each grid cell is cut
// into two triangles along the diagonal from (x, z + 1) to (x + 1, z); heightAt() follows the
// same triangles, so a renderer drawing samples() that way matches the collision surface.
#pragma once

#include <vector>

#include "platform/core/heightfield.h"
#include "platform/physics/collider.h"

namespace eng {

class TerrainCollider : public Collider {
    TRACTOR_COMPONENT(TerrainCollider)
public:
    TerrainCollider();
    ~TerrainCollider() override;

    int resolution = 65;               ///< samples per side, at least 2
    vec3 size{200.0f, 20.0f, 200.0f};  ///< metres (x width, y height range, z length)
    std::vector<float> heights;        ///< resolution^2 fractions, or empty for generated hills
    int seed = 1;                      ///< generated hills
    float hillSpacing = 50.0f;         ///< generated hills: metres between neighbouring tops

    void refresh() override;

    /// The heights in use (authored or generated), as fractions of size.y.
    const std::vector<float>& samples();
    /// World height of the surface under a world point (x, z); the terrain's rotation is
    /// assumed to be a heading at most. Outside the terrain the edge height is used.
    float heightAt(float worldX, float worldZ);

    /// Deterministic smooth hills in 0..1.
    static std::vector<float> generateHills(int resolution, vec2 size, int seed, float hillSpacing);

protected:
    std::unique_ptr<btCollisionShape> buildShape(vec3 scale, bool forBody) override;
    vec3 shapeOffset(vec3 scale) const override;

private:
    void prepareSamples();

    Heightfield grid_;           // the heights in use (fractions), with resolution and size
    std::vector<float> metres_;  // what Bullet reads, scale applied
    bool samplesReady_ = false;
};

}  // namespace eng
