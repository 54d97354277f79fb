// The world's services to the vehicle package: pre-tick callbacks, gravity, and finding the
// components behind Bullet objects.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "physics_support.h"

using namespace eng;

namespace {

// Calls the physics world directly and checks what it promises to code that works at Bullet's
// level. One step of 0.02 s is split into kSubSteps ticks, and pre-tick callbacks run once per
// tick. Bodies and shapes are built from the components when asked for, and static lookups lead
// from a Bullet object back to its Rigidbody and collider. The tests share no state: each starts
// an empty scene and makes its own objects.
TEST(PhysicsWorld, PreTickRunsBeforeEveryTickAndMayRemoveItself) {
    startEmptyScene();
    PhysicsWorld& w = world();
    std::vector<float> ticks;
    int self = 0;
    // The callback captures self by reference because its id is known only when addPreTick
    // returns; it first runs inside step, when self is already set.
    self = w.addPreTick([&](float h) {
        ticks.push_back(h);
        // Removes itself while the callbacks are being run. The list must survive that, and the
        // other callback must not miss this tick.
        if (ticks.size() == 4) w.removePreTick(self);
    });
    int other = 0;
    const int otherId = w.addPreTick([&](float) { ++other; });
    w.step(0.02f);
    // The counts work for a kSubSteps of 2 to 4: the callback must last through the first step and
    // reach its fourth tick within three.
    ASSERT_EQ(ticks.size(), static_cast<size_t>(PhysicsWorld::kSubSteps));
    EXPECT_FLOAT_EQ(ticks[0], 0.02f / PhysicsWorld::kSubSteps);
    w.step(0.02f);
    w.step(0.02f);
    EXPECT_EQ(ticks.size(), 4u);
    EXPECT_EQ(other, 3 * PhysicsWorld::kSubSteps);
    w.removePreTick(otherId);
    w.step(0.02f);
    EXPECT_EQ(other, 3 * PhysicsWorld::kSubSteps);
}

TEST(PhysicsWorld, GravityReachesBodiesAlreadyBuilt) {
    startEmptyScene();
    SceneObject* ball = makeSphere("Ball", vec3(0, 10, 0), 0.5f, 1.0f);
    auto* rb = ball->get<Rigidbody>();
    rb->setAngularDrag(0.0f);
    world().step(0.02f);
    // One step of gravity gives 9.81 * 0.02 = 0.196 m/s downwards, however many ticks it is split
    // into.
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 1e-4f);
    world().setGravity(vec3(0, 0, 0));
    EXPECT_EQ(world().gravity(), vec3(0.0f));
    // Without gravity the ball keeps its speed, so this value must hold through both later steps.
    const float vy = rb->velocity().y;
    world().step(0.02f);
    EXPECT_FLOAT_EQ(rb->velocity().y, vy);
    rb->setUseGravity(false);
    world().setGravity(vec3(0, -9.81f, 0));
    world().step(0.02f);
    EXPECT_FLOAT_EQ(rb->velocity().y, vy);  // this body opted out
}

TEST(PhysicsWorld, FindsTheComponentsBehindBulletObjects) {
    startEmptyScene();
    SceneObject* ground = makeBox("Ground", vec3(0, -0.5f, 0), vec3(10, 1, 10));
    SceneObject* car = makeObject("Car", vec3(0, 2, 0));
    auto* rb = car->add<Rigidbody>();
    SceneObject* chassis = makeObject("Chassis", vec3(0, 2, 0), car);
    chassis->add<BoxCollider>();
    SceneObject* cab = makeObject("Cab", vec3(0, 3, 0), car);
    cab->add<BoxCollider>();
    // The colliders must be in place by now, as the shape is put together from them here.
    btRigidBody* body = rb->btBody();  // built on request
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(PhysicsWorld::rigidbodyOf(body), rb);
    // The part indices follow the order in which the colliders were added: chassis 0, cab 1.
    EXPECT_EQ(PhysicsWorld::colliderOf(body, 0), chassis->get<BoxCollider>());
    EXPECT_EQ(PhysicsWorld::colliderOf(body, 1), cab->get<BoxCollider>());
    EXPECT_EQ(PhysicsWorld::colliderOf(body), nullptr);  // two parts: the index decides
    EXPECT_EQ(body->getCollisionShape()->getShapeType(), COMPOUND_SHAPE_PROXYTYPE);
    EXPECT_FLOAT_EQ(body->getInvMass(), 1.0f);

    RaycastHit hit;
    // The ray falls half a metre while moving half a metre left, so it meets the ground at x =
    // 2.5, well clear of the car.
    ASSERT_TRUE(world().raycast(vec3(3, 0.5f, 0), vec3(-1, -1, 0), 10.0f, hit));
    ASSERT_EQ(hit.object, ground);
    // The hit gives the scene object, so the Bullet object is found by searching the world for the
    // one whose collider is the ground's.
    const btCollisionObject* groundObj = nullptr;
    for (int i = 0; i < world().dynamicsWorld()->getNumCollisionObjects(); ++i) {
        const btCollisionObject* o = world().dynamicsWorld()->getCollisionObjectArray()[i];
        if (PhysicsWorld::colliderOf(o) == ground->get<BoxCollider>()) groundObj = o;
    }
    ASSERT_NE(groundObj, nullptr);
    // A collider without a Rigidbody still has a Bullet object, but no body component stands
    // behind it.
    EXPECT_EQ(PhysicsWorld::rigidbodyOf(groundObj), nullptr);
    EXPECT_EQ(groundObj->getBroadphaseHandle()->m_collisionFilterGroup, physics_group::kStatic);
}

TEST(PhysicsWorld, OneCentredColliderIsTheBodysOwnShape) {
    startEmptyScene();
    makeBox("Ground", vec3(0, -0.5f, 0), vec3(10, 1, 10));
    SceneObject* crate = makeBox("Crate", vec3(0, 0.25f, 0), vec3(0.5f), 25.0f);
    auto* rb = crate->get<Rigidbody>();
    auto* box = crate->get<BoxCollider>();
    btRigidBody* body = rb->btBody();
    EXPECT_EQ(body->getCollisionShape()->getShapeType(), BOX_SHAPE_PROXYTYPE);
    // With a single shape no index is needed, unlike the two-part car.
    EXPECT_EQ(PhysicsWorld::colliderOf(body), box);
    // A box's inertia, as it was inside a compound: m/12 (b^2 + c^2) over the bounds.
    EXPECT_NEAR(1.0f / body->getInvInertiaDiagLocal().x(), 25.0f / 12.0f * 2.0f * 0.5f * 0.5f, 0.05f);

    // Destroying the collider while the body lives, then giving it a new one: the body never
    // touches the freed shape.
    crate->transform.setPosition(vec3(0, 1.0f, 0));
    engine().destroy(box);
    // These frames run with no collider on the body, the stretch in which a shape pointer left
    // behind would be used.
    engine().frame(0.02f);
    engine().frame(0.02f);
    crate->add<BoxCollider>()->size = vec3(0.5f);
    // One second is ample: the fall from y = 1 to the resting height of 0.25 takes about 0.4 s.
    for (int i = 0; i < 50; ++i) engine().frame(0.02f);
    EXPECT_EQ(rb->btBody()->getCollisionShape()->getShapeType(), BOX_SHAPE_PROXYTYPE);
    EXPECT_NEAR(crate->transform.position().y, 0.25f, 0.02f) << "it rests on the ground again";

    // Off the centre of mass the shape needs a compound to sit where it is authored.
    rb->setCenterOfMass(vec3(0, -0.1f, 0));
    EXPECT_EQ(rb->btBody()->getCollisionShape()->getShapeType(), COMPOUND_SHAPE_PROXYTYPE);
}

}  // namespace
