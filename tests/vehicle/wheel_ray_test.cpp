// Wheel rays keep the static colliders near each wheel between casts; whatever changes in the
// world, a cast finds exactly what the world's own ray test finds.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/wheel_raycaster.h"
#include "vehicle_fixture.h"

using namespace eng;
using namespace vehicle_test;

namespace {

SceneObject* makeBlock(const char* name, vec3 position, vec3 size) {
    SceneObject* o = engine().activeScene()->createObject(name);
    o->transform.setPosition(position);
    o->add<BoxCollider>()->size = size;
    return o;
}

/// Casts one wheel's ray down at each x of a small window (so the wheel keeps what it gathered)
/// and compares every answer with the world's ray test. Returns the names hit, in order.
std::string sweep(WheelRaycaster& wheel, PhysicsWorld& world, float centreX, const char* when) {
    std::string names;
    for (float dx = -0.6f; dx <= 0.6f; dx += 0.1f) {
        const vec3 from(centreX + dx, 3.0f, 0.2f), to(centreX + dx, -0.5f, 0.2f);
        wheel.clear();
        btVehicleRaycaster::btVehicleRaycasterResult got;
        const auto* obj = static_cast<const btCollisionObject*>(
            wheel.castRay(btVector3(from.x, from.y, from.z), btVector3(to.x, to.y, to.z), got));
        vec3 point, normal;
        const bool expected = groundRay(world, from, to, point, normal);
        EXPECT_EQ(obj != nullptr, expected) << when << " at x " << from.x;
        if (!obj || !expected) continue;
        EXPECT_EQ(vec3(got.m_hitPointInWorld.x(), got.m_hitPointInWorld.y(), got.m_hitPointInWorld.z()), point)
            << when << " at x " << from.x;
        EXPECT_EQ(vec3(got.m_hitNormalInWorld.x(), got.m_hitNormalInWorld.y(), got.m_hitNormalInWorld.z()), normal)
            << when << " at x " << from.x;
        const Collider* c = PhysicsWorld::colliderOf(obj);
        names += c ? c->object().name : "?";
        names += ' ';
    }
    return names;
}

bool hits(const std::string& names, const char* name) { return names.find(name) != std::string::npos; }

TEST(WheelRays, FindWhatTheWorldsRayTestFindsAsTheWorldChanges) {
    loadCourse();
    PhysicsWorld& world = engine().activeScene()->service<PhysicsWorld>();
    SceneObject* block = makeBlock("Block", vec3(30.0f, 0.25f, 0.0f), vec3(0.6f, 0.5f, 2.0f));
    SceneObject* lift = makeBlock("Lift", vec3(8.0f, 0.4f, 0.0f), vec3(0.6f, 0.2f, 2.0f));
    lift->add<Rigidbody>()->setKinematic(true);
    steps(1);
    WheelRaycaster wheel(world, nullptr);

    EXPECT_FALSE(hits(sweep(wheel, world, 3.0f, "first"), "Block"));
    // A static collider moved in by game code, one added where the wheel already looked, that one
    // switched off again, the first moved away: the wheel sees each change at its next cast.
    block->transform.setPosition(vec3(3.0f, 0.25f, 0.0f));
    world.syncFromScene();
    EXPECT_TRUE(hits(sweep(wheel, world, 3.0f, "block moved in"), "Block"));
    SceneObject* added = makeBlock("Added", vec3(3.2f, 0.5f, 0.0f), vec3(0.4f, 1.0f, 2.0f));
    world.syncFromScene();
    EXPECT_TRUE(hits(sweep(wheel, world, 3.0f, "block added"), "Added"));
    added->setActive(false);
    world.syncFromScene();
    EXPECT_FALSE(hits(sweep(wheel, world, 3.0f, "block switched off"), "Added"));
    block->transform.setPosition(vec3(30.0f, 0.25f, 0.0f));
    world.syncFromScene();
    EXPECT_FALSE(hits(sweep(wheel, world, 3.0f, "block moved away"), "Block"));

    // Kinematic ground moves every step: under the wheel, then away from it.
    EXPECT_TRUE(hits(sweep(wheel, world, 8.0f, "lift"), "Lift"));
    lift->transform.setPosition(vec3(8.0f, 0.4f, 9.0f));
    steps(1);
    EXPECT_FALSE(hits(sweep(wheel, world, 8.0f, "lift moved away"), "Lift"));
    lift->transform.setPosition(vec3(8.3f, 0.4f, 0.0f));
    steps(1);
    EXPECT_TRUE(hits(sweep(wheel, world, 8.0f, "lift back"), "Lift"));
}

}  // namespace
