// Collision hooks: once per new contact pair, to the collider's object and its body's object,
// with the other party's own object and tag.
#include <gtest/gtest.h>

#include "physics_support.h"

using namespace eng;

namespace {

// Drops boxes and balls onto each other and reads what a ContactLog on each object recorded. A
// contact is logged on both sides: each entry names the other party, and the normal points towards
// the object holding the log, so the two sides see opposite signs. Entries stay in order of
// arrival, which lets the tests tell first touches from later ones by index. Compound bodies carry
// their colliders on child objects, and there both the touching part and the body's object are
// told.
TEST(Collision, CrateOnGroundEntersOncePerPair) {
    startEmptyScene();
    SceneObject* ground = makeBox("Ground", vec3(0, -0.5f, 0), vec3(20, 1, 20));
    ground->tag = "Land";
    auto* groundLog = ground->add<ContactLog>();
    SceneObject* crate = makeBox("Crate", vec3(0, 1, 0), vec3(0.5f, 0.5f, 0.5f), 25.0f);
    crate->tag = "Goods";
    auto* crateLog = crate->add<ContactLog>();
    engine().advance(3.0);  // falls, lands, rests with its four corners touching

    ASSERT_EQ(crateLog->count("collision"), 1);
    const auto hit = crateLog->of("collision")[0];
    EXPECT_EQ(hit.other, "Ground");
    EXPECT_EQ(hit.otherTag, "Land");
    EXPECT_NEAR(hit.collision.normal.y, 1.0f, 1e-3f);  // towards the crate
    EXPECT_NEAR(hit.collision.point.y, 0.0f, 0.03f);   // at the ground, give or take the landing's overlap
    EXPECT_GT(hit.collision.impulse, 0.0f);
    ASSERT_EQ(groundLog->count("collision"), 1);
    EXPECT_EQ(groundLog->of("collision")[0].otherTag, "Goods");
    EXPECT_NEAR(groundLog->of("collision")[0].collision.normal.y, -1.0f, 1e-3f);
    // Solid contacts are logged as "collision" and must not turn up as "enter" as well.
    EXPECT_EQ(crateLog->count("enter"), 0);
}

TEST(Collision, EachPairCountsOnceAndAStackGivesOnePerPair) {
    startEmptyScene();
    makeBox("Ground", vec3(0, -0.5f, 0), vec3(20, 1, 20))->tag = "Land";
    SceneObject* low = makeBox("Low", vec3(0, 0.3f, 0), vec3(0.5f, 0.5f, 0.5f), 25.0f);
    // Low starts 0.05 above the ground and High 0.2 above Low, so Low lands first and its log
    // lists Ground before High.
    SceneObject* high = makeBox("High", vec3(0, 1.0f, 0), vec3(0.5f, 0.5f, 0.5f), 25.0f);
    auto* lowLog = low->add<ContactLog>();
    auto* highLog = high->add<ContactLog>();
    engine().advance(3.0);

    ASSERT_EQ(lowLog->count("collision"), 2);
    EXPECT_EQ(lowLog->of("collision")[0].other, "Ground");
    EXPECT_EQ(lowLog->of("collision")[1].other, "High");
    ASSERT_EQ(highLog->count("collision"), 1);
    EXPECT_EQ(highLog->of("collision")[0].other, "Low");
}

TEST(Collision, ChildColliderReportsToItsObjectAndToTheBodyObject) {
    startEmptyScene();
    makeBox("Ground", vec3(0, -0.5f, 0), vec3(20, 1, 20))->tag = "Land";
    SceneObject* trolley = makeObject("Trolley", vec3(0, 1, 0));
    trolley->add<Rigidbody>()->setMass(200.0f);
    auto* trolleyLog = trolley->add<ContactLog>();
    // The trolley has the body but no shape, and the bed a shape but no body of its own, so the
    // bed's contacts belong to the trolley's body.
    SceneObject* bed = makeObject("Bed", vec3(0, 1, 0), trolley);
    bed->add<BoxCollider>()->size = vec3(2, 0.2f, 3);
    auto* bedLog = bed->add<ContactLog>();
    engine().advance(2.0);

    ASSERT_EQ(bedLog->count("collision"), 1);
    ASSERT_EQ(trolleyLog->count("collision"), 1);
    EXPECT_EQ(trolleyLog->of("collision")[0].otherTag, "Land");
    // The body carried its child collider down: the bed rests on the ground.
    EXPECT_NEAR(bed->transform.position().y, 0.1f, 0.02f);
}

TEST(Collision, OnlyThePartThatTouchesReports) {
    startEmptyScene();
    makeBox("Ground", vec3(0, -0.5f, 0), vec3(20, 1, 20));
    SceneObject* trolley = makeObject("Trolley", vec3(0, 1, 0));
    trolley->add<Rigidbody>()->setMass(200.0f);
    SceneObject* mast = makeObject("Mast", vec3(0, 2, 0), trolley);
    mast->add<BoxCollider>()->size = vec3(0.2f, 1, 0.2f);
    auto* mastLog = mast->add<ContactLog>();
    SceneObject* bed = makeObject("Bed", vec3(0, 1, 0), trolley);
    bed->add<BoxCollider>()->size = vec3(2, 0.2f, 3);
    auto* bedLog = bed->add<ContactLog>();
    // Off centre on purpose: the spot lies within the bed's half sizes of 1 and 1.5, yet clear of
    // the mast, which reaches only 0.1 from the middle.
    SceneObject* ball = makeSphere("Ball", vec3(0.8f, 3, 1.2f), 0.2f, 1.0f);  // falls on the bed
    auto* ballLog = ball->add<ContactLog>();
    engine().advance(2.0);

    EXPECT_EQ(mastLog->count("collision"), 0);
    ASSERT_EQ(bedLog->count("collision"), 2);
    EXPECT_EQ(bedLog->of("collision")[0].other, "Ground");
    EXPECT_EQ(bedLog->of("collision")[1].other, "Ball");
    ASSERT_EQ(ballLog->count("collision"), 1);
    // The other party is the object holding the touched collider, here the bed, and not the
    // trolley that owns the body.
    EXPECT_EQ(ballLog->of("collision")[0].other, "Bed");
}

TEST(Collision, TouchingAgainAfterLeavingIsANewEnter) {
    startEmptyScene();
    makeBox("Ground", vec3(0, -0.5f, 0), vec3(20, 1, 20));
    // The centre is one radius up, so the ball starts out just touching the ground, and that is
    // the first contact counted.
    SceneObject* ball = makeSphere("Ball", vec3(0, 0.5f, 0), 0.5f, 1.0f);
    auto* log = ball->add<ContactLog>();
    engine().advance(0.5);
    ASSERT_EQ(log->count("collision"), 1);
    ball->get<Rigidbody>()->setVelocity(vec3(0, 4, 0));  // hop: 0.8 s in the air
    engine().advance(2.0);
    // Two seconds cover the hop and the landing. Resting on the ground afterwards must add no
    // further entries.
    EXPECT_EQ(log->count("collision"), 2);
}

}  // namespace
