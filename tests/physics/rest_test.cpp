// Bodies fall and come to rest on a box ground and on heightfields.
#include <gtest/gtest.h>

#include "physics_support.h"
#include "platform/physics/terrain_collider.h"

using namespace eng;

namespace {

TEST(Rest, BoxFallsOntoBoxGroundAndSleeps) {
    startEmptyScene();
    makeBox("Ground", vec3(0, -0.5f, 0), vec3(20, 1, 20));
    SceneObject* crate = makeBox("Crate", vec3(0, 3, 0), vec3(0.5f, 0.5f, 0.5f), 25.0f);
    auto* rb = crate->get<Rigidbody>();
    engine().advance(0.3);
    EXPECT_LT(rb->velocity().y, -2.0f);  // free fall
    engine().advance(4.0);
    // The ground's top is at -0.5 + 0.5 = 0, so the centre rests half a crate above it.
    EXPECT_NEAR(crate->transform.position().y, 0.25f, 0.01f);
    EXPECT_NEAR(crate->transform.position().x, 0.0f, 1e-3f);
    EXPECT_LT(glm::length(rb->velocity()), 0.01f);
    EXPECT_TRUE(rb->isSleeping());
    rb->wakeUp();
    // Checked without another step: wakeUp has to take effect at once.
    EXPECT_FALSE(rb->isSleeping());
}

TEST(Rest, BoxRestsOnAFlatAuthoredHeightfieldAtItsHeight) {
    startEmptyScene();
    // A terrain extends from its object's origin towards positive x and z, so this offset centres
    // the 20 m field on the world origin.
    SceneObject* t = makeObject("Terrain", vec3(-10, 0, -10));
    auto* terrain = t->add<TerrainCollider>();
    terrain->resolution = 5;
    terrain->size = vec3(20, 10, 20);
    // 5 x 5 samples, each a fraction of size.y: 0.5 of 10 m.
    terrain->heights.assign(25, 0.5f);  // flat at 5 m
    SceneObject* crate = makeBox("Crate", vec3(1, 8, 1), vec3(1, 1, 1), 25.0f);
    engine().advance(4.0);
    EXPECT_NEAR(crate->transform.position().y, 5.5f, 0.01f);
    EXPECT_NEAR(crate->transform.position().x, 1.0f, 0.01f);
}

TEST(Rest, HeightAtMatchesTheCollisionSurface) {
    startEmptyScene();
    SceneObject* t = makeObject("Terrain", vec3(-50, 2, -50));
    // The turn makes heightAt convert world x and z into the terrain's own frame; without it, a
    // mix-up of the two would be harder to notice.
    t->transform.setEulerAngles(vec3(0, 30, 0));
    auto* terrain = t->add<TerrainCollider>();
    terrain->resolution = 33;
    terrain->size = vec3(100, 15, 100);
    terrain->seed = 7;
    terrain->hillSpacing = 30.0f;
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 40; ++i) {
        // Walks the field diagonally in local space, from (3, 95) to about (95.4, 8.8), so every
        // point stays inside the 100 m square. The strides are not multiples of the 3.125 m cell,
        // so the samples fall at varying places within cells.
        const vec3 at = t->transform.transformPoint(vec3(3.0f + 2.37f * i, 0, 95.0f - 2.21f * i));
        const float x = at.x, z = at.z;
        RaycastHit hit;
        ASSERT_TRUE(world().raycast(vec3(x, 100, z), vec3(0, -1, 0), 200.0f, hit)) << x << " " << z;
        // Agreement to 2 mm requires heightAt to follow the collision triangles closely, not just
        // the sample points.
        EXPECT_NEAR(hit.point.y, terrain->heightAt(x, z), 2e-3f) << x << " " << z;
        EXPECT_EQ(hit.collider, terrain);
        lo = std::min(lo, hit.point.y);
        hi = std::max(hi, hit.point.y);
    }
    EXPECT_GT(hi - lo, 3.0f);  // generated hills, not a plain
}

TEST(Rest, CrateSettlesOnGeneratedHills) {
    startEmptyScene();
    SceneObject* t = makeObject("Terrain", vec3(-50, 0, -50));
    auto* terrain = t->add<TerrainCollider>();
    terrain->resolution = 33;
    terrain->size = vec3(100, 6, 100);
    terrain->hillSpacing = 40.0f;
    // High friction on both surfaces keeps the crate from sliding on downhill, so its speed can
    // drop below the limit checked later.
    terrain->friction = 1.0f;
    SceneObject* crate = makeBox("Crate", vec3(3, 12, -4), vec3(1, 1, 1), 25.0f);
    crate->get<BoxCollider>()->friction = 1.0f;
    auto* rb = crate->get<Rigidbody>();
    engine().advance(6.0);
    const vec3 p = crate->transform.position();
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
    // Centre above the surface: half the box, a little more on a slope.
    const float above = p.y - terrain->heightAt(p.x, p.z);
    EXPECT_GT(above, 0.45f);
    // A box lying flat on a slope of angle a has its centre 0.5 / cos(a) above the surface, so
    // 0.75 leaves room for slopes up to about 48 degrees.
    EXPECT_LT(above, 0.75f);
}

TEST(Rest, GeneratedHillsAreRepeatableAndSpanTheRange) {
    const auto a = TerrainCollider::generateHills(17, vec2(100, 100), 3, 40.0f);
    const auto b = TerrainCollider::generateHills(17, vec2(100, 100), 3, 40.0f);
    // Only the seed differs from the two calls above.
    const auto c = TerrainCollider::generateHills(17, vec2(100, 100), 4, 40.0f);
    ASSERT_EQ(a.size(), 17u * 17u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Exact comparison: the heights are stretched so that the lowest sample is 0 and the highest
    // is 1, whatever the seed produced.
    EXPECT_EQ(*std::min_element(a.begin(), a.end()), 0.0f);
    EXPECT_EQ(*std::max_element(a.begin(), a.end()), 1.0f);
}

}  // namespace
