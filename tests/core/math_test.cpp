// Axis and Euler conventions, checked with the game's worked cases.
#include "platform/core/math.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scene.h"

using namespace eng;

namespace {

void expectVec(vec3 a, vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Euler, HeadingPitchRollDirections) {
    expectVec(fromEuler(0, 90, 0) * vec3(0, 0, 1), {1, 0, 0});   // heading right turns +Z to +X
    expectVec(fromEuler(90, 0, 0) * vec3(0, 0, 1), {0, -1, 0});  // positive pitch looks down
    expectVec(fromEuler(0, 0, 90) * vec3(0, 1, 0), {-1, 0, 0});  // positive roll tips up to the left
    // Roll, then pitch, then heading.
    const quat q = fromEuler(30, 60, 45);
    const quat manual = fromEuler(0, 60, 0) * fromEuler(30, 0, 0) * fromEuler(0, 0, 45);
    EXPECT_NEAR(std::abs(glm::dot(q, manual)), 1.0f, 1e-6f);
}

TEST(Euler, RoundTripAndRange) {
    for (vec3 e : {vec3(10, 20, 30), vec3(350, 200, 10), vec3(0, 270, 0), vec3(80, 10, 300)}) {
        const vec3 back = toEuler(fromEuler(e));
        EXPECT_NEAR(std::abs(glm::dot(fromEuler(back), fromEuler(e))), 1.0f, 1e-5f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
    expectVec(toEuler(fromEuler(0, -90, 0)), {0, 270, 0});
}

TEST(Euler, KeepingOnlyTheHeadingOfATiltedRotation) {
    // The direction arrow keeps (0, y, 0) of its current angles: a tilted arrow stands upright
    // and still points the same way on the ground.
    const quat tilted = fromEuler(20, 135, 10);
    const quat upright = fromEuler(0, toEuler(tilted).y, 0);
    expectVec(upright * vec3(0, 1, 0), {0, 1, 0});
    const vec3 f = tilted * vec3(0, 0, 1);
    const vec3 g = upright * vec3(0, 0, 1);
    EXPECT_NEAR(std::atan2(f.x, f.z), std::atan2(g.x, g.z), 1e-4f);
}

TEST(Euler, WaterWheelSpinsAboutItsOwnAxis) {
    // (0, e, 90): the roll stands the mesh's x axis upright, and the heading e then spins the
    // mesh about that axis, whatever e is.
    for (float e : {0.0f, 37.0f, 90.0f, 215.0f}) expectVec(fromEuler(0, e, 90) * vec3(1, 0, 0), {0, 1, 0});
}

TEST(Euler, EffectBehindACameraTurnedRightAndTiltedDown) {
    // 25 units above and 7 behind along the heading of a camera turned 90 degrees right.
    const quat heading = fromEuler(0, toEuler(fromEuler(30, 90, 0)).y, 0);
    expectVec(heading * vec3(0, 25, -7), {-7, 25, 0});
}

TEST(Transform, HierarchyKeepsWorldPoseWhenReparenting) {
    Scene s(engine(), "t", -1);
    SceneObject* parent = s.createObject("P");
    SceneObject* child = s.createObject("C");
    parent->transform.setPosition({10, 0, 0});
    parent->transform.setEulerAngles({0, 90, 0});
    child->transform.setPosition({10, 0, 5});
    child->transform.setParent(&parent->transform);
    expectVec(child->transform.position(), {10, 0, 5});
    expectVec(child->transform.localPosition(), {-5, 0, 0});
    const uint64_t v = child->transform.worldVersion();
    parent->transform.setPosition({0, 0, 0});
    EXPECT_GT(child->transform.worldVersion(), v);  // moving a parent counts as moving the child
    expectVec(child->transform.position(), {0, 0, 5});
    EXPECT_EQ(s.find("P/C"), child);
    child->transform.lookAt({0, 0, 10});
    expectVec(child->transform.forward(), {0, 0, 1});
}

TEST(Transform, TheRememberedWorldMatrixFollowsEveryChangeAlongTheChain) {
    Scene s(engine(), "t", -1);
    SceneObject* a = s.createObject("A");
    SceneObject* b = s.createObject("B");
    SceneObject* c = s.createObject("C");
    b->transform.setParent(&a->transform, false);
    c->transform.setParent(&b->transform, false);
    c->transform.setLocalPosition({0, 0, 1});
    const auto worldOfC = [&] { return vec3(c->transform.localToWorld() * vec4(0, 0, 0, 1)); };
    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        expectVec(worldOfC(), c->transform.position());
        expectVec(worldOfC(), c->transform.position());  // asked again: the remembered answer
    };
    check("first");
    a->transform.setLocalPosition({5, 0, 0});
    check("the root moved");
    b->transform.setLocalEulerAngles({0, 90, 0});
    check("the middle turned");
    b->transform.setLocalScale({2, 2, 2});
    check("the middle scaled");
    a->transform.setWorldPoseQuietly({0, 3, 0}, quat(1, 0, 0, 0));
    check("the root moved quietly, as physics writes back");
    SceneObject* d = s.createObject("D");
    d->transform.setLocalPosition({0, -7, 0});
    b->transform.setParent(&d->transform, false);
    check("the middle moved to a parent older than the answer");
    c->transform.setParent(nullptr, false);
    check("the leaf left the chain");
}

}  // namespace
