// Rigid body controls: constraint masks, kinematic switching, explosion impulses, forces,
// teleports by game code and bodies inside other bodies' trees.
#include <gtest/gtest.h>

#include "physics_support.h"

using namespace eng;

namespace {

TEST(Rigidbody, Mask26HoldsXZAndPitchWhileYMoves) {
    startEmptyScene();
    SceneObject* car = makeBox("Car", vec3(1, 5, 2), vec3(2, 1, 3), 100.0f);
    auto* rb = car->get<Rigidbody>();
    rb->setConstraints(26);
    rb->setVelocity(vec3(3, 0, -3));        // frozen axes drop their speed at once
    rb->setAngularVelocity(vec3(2, 1, 0));  // pitch is frozen, heading is free
    for (int i = 0; i < 30; ++i) {
        rb->addForce(vec3(500, 0, 500));
        engine().frame(1.0f / 60.0f);
    }
    const vec3 p = car->transform.position();
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.z, 2.0f);
    EXPECT_LT(p.y, 4.0f);  // falling
    const vec3 fwd = car->transform.forward();
    EXPECT_NEAR(fwd.y, 0.0f, 1e-5f);   // no pitch
    EXPECT_GT(std::abs(fwd.x), 0.1f);  // turned about y
}

TEST(Rigidbody, KinematicWithMask26StaysUntilReleased) {
    // The pick-up freezes the vehicle this way, and later frees it again.
    startEmptyScene();
    makeBox("Ground", vec3(0, -0.5f, 0), vec3(20, 1, 20));
    SceneObject* car = makeBox("Car", vec3(0, 2, 0), vec3(2, 1, 3), 1000.0f);
    auto* rb = car->get<Rigidbody>();
    rb->setKinematic(true);
    rb->setConstraints(26);
    makeBox("Rock", vec3(0.3f, 4, 0.5f), vec3(0.5f, 0.5f, 0.5f), 50.0f);  // lands on it
    engine().advance(1.0);
    EXPECT_EQ(car->transform.position(), vec3(0, 2, 0));
    EXPECT_EQ(car->transform.rotation(), kIdentity);

    rb->setKinematic(false);
    rb->setConstraints(0);
    engine().advance(2.0);
    EXPECT_NEAR(car->transform.position().y, 0.5f, 0.02f);
}

TEST(Rigidbody, KinematicBodyPushesDynamicOnes) {
    startEmptyScene();
    makeBox("Ground", vec3(0, -0.5f, 0), vec3(40, 1, 40));
    SceneObject* plough = makeBox("Plough", vec3(-3, 0.5f, 0), vec3(1, 1, 3), 100.0f);
    plough->get<Rigidbody>()->setKinematic(true);
    plough->add<Mover>()->velocity = vec3(2, 0, 0);
    SceneObject* crate = makeBox("Crate", vec3(0, 0.25f, 0), vec3(0.5f, 0.5f, 0.5f), 10.0f);
    engine().advance(1.0);
    EXPECT_NEAR(plough->get<Rigidbody>()->velocity().x, 2.0f, 1e-3f);  // from its moves
    engine().advance(2.0);
    EXPECT_NEAR(plough->transform.position().x, 3.0f, 0.05f);
    EXPECT_GT(crate->transform.position().x, 3.4f);  // in front of the plough
}

TEST(Rigidbody, ExplosionPushesPartsAwayAndUp) {
    startEmptyScene();
    const vec3 center(0, 1, 0);
    struct Part {
        SceneObject* obj;
        vec3 offset;
    };
    std::vector<Part> parts;
    for (vec3 off : {vec3(2, 0, 0), vec3(-2, 0, 0), vec3(0, 0, 3), vec3(1, 0.5f, -1), vec3(25, 0, 0)}) {
        SceneObject* o = makeBox("Part", center + off, vec3(0.4f), 2.0f);
        o->get<Rigidbody>()->setUseGravity(false);
        parts.push_back({o, off});
    }
    for (const Part& p : parts)
        p.obj->get<Rigidbody>()->addExplosionForce(100.0f, center, 20.0f, 20.0f, ForceMode::Impulse);
    for (size_t i = 0; i < 4; ++i) {
        const vec3 v = parts[i].obj->get<Rigidbody>()->velocity();
        const vec3 away = glm::normalize(vec3(parts[i].offset.x, 0, parts[i].offset.z));
        EXPECT_GT(v.y, 0.0f);
        EXPECT_GT(glm::dot(vec3(v.x, 0, v.z), away), 0.0f);
        // Impulse = force x (1 - distance / radius) along the line from the lowered centre.
        const float distance = glm::length(parts[i].offset);
        const vec3 dir = glm::normalize(parts[i].offset + vec3(0, 20, 0));
        const vec3 expected = dir * (100.0f * (1.0f - distance / 20.0f) / 2.0f);
        EXPECT_NEAR(glm::length(v - expected), 0.0f, 1e-3f);
    }
    EXPECT_EQ(parts[4].obj->get<Rigidbody>()->velocity(), vec3(0.0f));  // beyond the radius
    engine().advance(0.5);
    for (size_t i = 0; i < 4; ++i) EXPECT_GT(parts[i].obj->transform.position().y, center.y + 1.0f);
}

TEST(Rigidbody, ForceModes) {
    startEmptyScene();
    struct Case {
        ForceMode mode;
        vec3 expectedVelocity;  // after one 0.02 s step with 10 (N, m/s^2, N*s, m/s) on 2 kg
    };
    const Case cases[] = {{ForceMode::Force, vec3(0.1f, 0, 0)},
                          {ForceMode::Acceleration, vec3(0.2f, 0, 0)},
                          {ForceMode::Impulse, vec3(5, 0, 0)},
                          {ForceMode::VelocityChange, vec3(10, 0, 0)}};
    for (const Case& c : cases) {
        SceneObject* o = makeSphere("Ball", vec3(0, 10, 0), 0.5f, 2.0f);
        auto* rb = o->get<Rigidbody>();
        rb->setUseGravity(false);
        rb->setAngularDrag(0.0f);
        rb->addForce(vec3(10, 0, 0), c.mode);
        world().step(0.02f);
        EXPECT_NEAR(rb->velocity().x, c.expectedVelocity.x, 1e-4f) << static_cast<int>(c.mode);
        o->setActive(false);
    }
}

TEST(Rigidbody, GameCodeMovesTeleportAndKeepVelocity) {
    startEmptyScene();
    SceneObject* car = makeSphere("Car", vec3(0, 10, 0), 0.5f, 100.0f);
    auto* rb = car->get<Rigidbody>();
    rb->setUseGravity(false);
    rb->setVelocity(vec3(1, 0, 0));
    engine().advance(1.0);
    // A reset: new pose, velocity cleared, as the level's reset does it.
    rb->setVelocity(vec3(0.0f));
    car->transform.setPositionAndRotation(vec3(50, 3, 50), fromEuler(0, 90, 0));
    engine().advance(0.5);
    EXPECT_NEAR(car->transform.position().x, 50.0f, 1e-4f);
    EXPECT_NEAR(car->transform.position().z, 50.0f, 1e-4f);
    EXPECT_NEAR(car->transform.eulerAngles().y, 90.0f, 1e-3f);
}

TEST(Rigidbody, BodyInsideAnotherBodysTreeMovesOnItsOwn) {
    // A crate placed under the trolley's tree, before it detaches itself.
    startEmptyScene();
    makeBox("Ground", vec3(0, -0.5f, 0), vec3(20, 1, 20));
    SceneObject* trolley = makeBox("Trolley", vec3(0, 0.25f, 0), vec3(2, 0.5f, 3), 300.0f);
    SceneObject* crate = makeObject("Crate", vec3(0, 1.5f, 0), trolley);
    crate->add<BoxCollider>()->size = vec3(0.5f);
    crate->add<Rigidbody>()->setMass(25.0f);
    engine().advance(2.0);
    EXPECT_NEAR(crate->transform.position().y, 0.75f, 0.01f);  // on the trolley, not inside it
    EXPECT_NEAR(trolley->transform.position().y, 0.25f, 0.01f);
    crate->transform.setParent(nullptr, true);
    engine().advance(0.5);
    EXPECT_NEAR(crate->transform.position().y, 0.75f, 0.01f);
}

TEST(Rigidbody, CenterOfMassLowersTheBodyOrigin) {
    startEmptyScene();
    SceneObject* o = makeObject("Chassis", vec3(0, 5, 0));
    auto* rb = o->add<Rigidbody>();
    rb->setCenterOfMass(vec3(0, -0.6f, 0));
    rb->setUseGravity(false);
    o->add<BoxCollider>()->size = vec3(2, 1, 4);
    engine().advance(0.1);
    EXPECT_NEAR(rb->worldCenterOfMass().y, 4.4f, 1e-5f);
    rb->setAngularVelocity(vec3(0, 0, 3));  // roll about the centre of mass
    engine().advance(0.5);
    EXPECT_NEAR(rb->worldCenterOfMass().y, 4.4f, 1e-3f);
    EXPECT_GT(std::abs(o->transform.position().x), 0.1f);  // the origin swings around it
}

}  // namespace
