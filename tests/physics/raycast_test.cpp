// Raycasts: the nearest collider, layer masks, triggers, and parts of compound bodies.
#include <gtest/gtest.h>

#include "physics_support.h"

using namespace eng;

namespace {

// Three unit boxes on the x axis, seen from the origin: the trigger Zone spans 1.5 to 2.5, Near
// 4.5 to 5.5 and Far 9.5 to 10.5. None has a Rigidbody.
class Raycast : public ::testing::Test {
protected:
    void SetUp() override {
        startEmptyScene();
        near_ = makeBox("Near", vec3(5, 0, 0), vec3(1, 1, 1));
        near_->layer = 9;
        makeBox("Far", vec3(10, 0, 0), vec3(1, 1, 1));
        zone_ = makeBox("Zone", vec3(2, 0, 0), vec3(1, 1, 1));
        zone_->get<BoxCollider>()->isTrigger = true;
    }
    SceneObject* near_ = nullptr;
    SceneObject* zone_ = nullptr;
};

TEST_F(Raycast, HitsTheNearestCollider) {
    RaycastHit hit;
    // The direction has length 2 on purpose: the distance must still come back as 4.5 in world
    // units, not as 2.25 multiples of the vector.
    ASSERT_TRUE(world().raycast(vec3(0, 0, 0), vec3(2, 0, 0), 100.0f, hit));
    EXPECT_EQ(hit.object, near_);
    EXPECT_EQ(hit.collider, near_->get<BoxCollider>());
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.point.x, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
}

TEST_F(Raycast, LayerMaskTriggersAndRange) {
    struct Case {
        const char* name;
        uint32_t mask;
        bool triggers;
        float range;
        const char* expected;  // nullptr: no hit
    };
    // Each row changes the mask, the trigger flag or the range. Range 4 stops short of Near's face
    // at 4.5, and the layer 3 row allows triggers to show that the mask filters them too.
    const Case cases[] = {
        {"all", PhysicsWorld::kAllLayers, false, 100.0f, "Near"},
        {"without layer 9", ~(1u << 9), false, 100.0f, "Far"},
        {"only layer 9", 1u << 9, false, 100.0f, "Near"},
        {"triggers", PhysicsWorld::kAllLayers, true, 100.0f, "Zone"},
        {"too short", PhysicsWorld::kAllLayers, false, 4.0f, nullptr},
        {"nothing on layer 3", 1u << 3, true, 100.0f, nullptr},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool got = world().raycast(vec3(0, 0, 0), vec3(1, 0, 0), c.range, hit, c.mask, c.triggers);
        if (!c.expected) {
            EXPECT_FALSE(got) << c.name;
            continue;
        }
        ASSERT_TRUE(got) << c.name;
        EXPECT_EQ(hit.object->name, c.expected) << c.name;
    }
    RaycastHit hit;
    // A zero direction cannot be normalised, so the query has to report no hit.
    EXPECT_FALSE(world().raycast(vec3(0, 0, 0), vec3(0, 0, 0), 100.0f, hit));
}

TEST_F(Raycast, SeesMovesMadeBeforeTheQuery) {
    // No step runs between the move and the ray, so the query itself must pick up the changed
    // transform.
    near_->transform.setPosition(vec3(5, 0, 30));
    RaycastHit hit;
    ASSERT_TRUE(world().raycast(vec3(0, 0, 0), vec3(1, 0, 0), 100.0f, hit));
    EXPECT_EQ(hit.object->name, "Far");
}

TEST(RaycastBody, ReportsThePartOfACompoundAndItsBody) {
    startEmptyScene();
    SceneObject* car = makeObject("Car", vec3(0, 0, 10));
    auto* rb = car->add<Rigidbody>();
    rb->setKinematic(true);
    car->add<BoxCollider>()->size = vec3(2, 1, 4);
    // The cab has a collider but no Rigidbody of its own, so its box belongs to the car's body.
    SceneObject* cab = makeObject("Cab", vec3(0, 1.5f, 10), car);
    cab->add<BoxCollider>()->size = vec3(1.5f, 1, 1.5f);
    RaycastHit hit;
    // At height 1.5 the ray passes over the car's box, whose top is at 0.5, and meets the cab's
    // front at 10 - 0.75 = 9.25.
    ASSERT_TRUE(world().raycast(vec3(0, 1.5f, 0), vec3(0, 0, 1), 100.0f, hit));
    EXPECT_EQ(hit.object, cab);
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_NEAR(hit.distance, 9.25f, 1e-4f);
    // At height 0 the ray runs below the cab, which starts at 1, so the same body now reports its
    // other part.
    ASSERT_TRUE(world().raycast(vec3(0, 0, 0), vec3(0, 0, 1), 100.0f, hit));
    EXPECT_EQ(hit.object, car);
    EXPECT_EQ(cab->get<BoxCollider>()->attachedRigidbody(), rb);
}

}  // namespace
