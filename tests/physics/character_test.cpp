// Character controller: a walking figure follows its path over hills and stays on the ground;
// walls stop it.
#include <gtest/gtest.h>

#include "physics_support.h"
#include "platform/core/time.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/terrain_collider.h"

using namespace eng;

namespace {

/// Walks to a target the way the passengers do: face it, pull down, 1.5 units per second.
class Walker : public Component {
    TRACTOR_COMPONENT(Walker)
public:
    vec3 target{0.0f};
    bool arrived = false;
    int groundedFrames = 0;
    int frames = 0;
    void onFrame() override {
        auto* cc = object().get<CharacterController>();
        vec3 offset = target - transform().position();
        // Only the horizontal distance counts, so a difference in height can't keep the walker
        // from arriving. The limit is on the square: 0.1 means about 0.32 units.
        if (glm::dot(vec3(offset.x, 0, offset.z), vec3(offset.x, 0, offset.z)) < 0.1f) arrived = true;
        if (arrived) return;
        offset = glm::normalize(offset);
        // The pull is added after normalising, so it doesn't shorten the step towards the target.
        // With a frame of 1/60 s the step is 0.025 units along the path plus about 0.008 down.
        offset.y += Time::deltaTime() * -20.0f;
        cc->Move(offset * Time::deltaTime() * 1.5f);
        ++frames;
        if (cc->isGrounded()) ++groundedFrames;
    }
};

}  // namespace

void Walker::reflect(Reflect<Walker>&) {}
TRACTOR_REGISTER(Walker);

namespace {

SceneObject* makeFigure(vec3 feet) {
    SceneObject* f = makeObject("Passenger", feet);
    auto* cc = f->add<CharacterController>();
    cc->radius = 0.3f;
    cc->height = 1.8f;
    // Half the height, so the capsule spans 0 to 1.8 above the object and its position is at the
    // feet.
    cc->center = vec3(0, 0.9f, 0);
    return f;
}

TEST(CharacterController, WalksOverHillsToItsTargetOnTheGround) {
    startEmptyScene();
    SceneObject* t = makeObject("Terrain", vec3(-30, 0, -30));
    auto* terrain = t->add<TerrainCollider>();
    terrain->resolution = 33;
    terrain->size = vec3(60, 4, 60);
    terrain->hillSpacing = 25.0f;
    // Starts slightly above the surface so that the figure doesn't begin inside the terrain.
    SceneObject* fig = makeFigure(vec3(-5, terrain->heightAt(-5, -3) + 0.05f, -3));
    auto* walker = fig->add<Walker>();
    walker->target = vec3(4, terrain->heightAt(4, 2), 2);
    // The path is about 10.3 units long, or 6.9 s at 1.5 units per second, so 12 s leaves ample
    // time.
    engine().advance(12.0);

    ASSERT_TRUE(walker->arrived);
    const vec3 p = fig->transform.position();
    EXPECT_NEAR(p.y, terrain->heightAt(p.x, p.z), 0.15f);  // feet on the ground
    EXPECT_GT(walker->groundedFrames, walker->frames * 9 / 10);
    EXPECT_TRUE(fig->get<CharacterController>()->isGrounded());
}

TEST(CharacterController, StopsAtAWallAndSlidesAlongIt) {
    startEmptyScene();
    makeBox("Ground", vec3(0, -0.5f, 0), vec3(40, 1, 40));
    makeBox("Wall", vec3(0, 1.5f, 3), vec3(20, 3, 0.5f));
    SceneObject* fig = makeFigure(vec3(0, 0.02f, 0));
    auto* cc = fig->get<CharacterController>();
    int flags = 0;
    // The flags are gathered over all the moves, so a side contact in any of them counts.
    // Unhindered, 200 moves would go 4 units sideways and 10 forward, through the wall.
    for (int i = 0; i < 200; ++i) flags |= cc->Move(vec3(0.02f, -0.05f, 0.05f));  // diagonally into the wall
    const vec3 p = fig->transform.position();
    EXPECT_LT(p.z, 3.0f - 0.25f - 0.3f + 0.02f);  // the wall's face minus the radius
    EXPECT_GT(p.z, 2.3f);
    EXPECT_NEAR(p.x, 4.0f, 0.1f);  // kept going sideways
    EXPECT_NEAR(p.y, 0.0f, 0.02f);
    EXPECT_TRUE(flags & collision_flags::kSides);
    EXPECT_TRUE(cc->isGrounded());
}

TEST(CharacterController, FallsWhenTheMotionPullsDownAndThereIsNoGround) {
    startEmptyScene();
    SceneObject* fig = makeFigure(vec3(0, 5, 0));
    auto* cc = fig->get<CharacterController>();
    // The controller adds no gravity of its own: the figure drops by exactly the motion passed in,
    // from 5 to 4.
    EXPECT_EQ(cc->Move(vec3(0, -1, 0)), collision_flags::kNone);
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_NEAR(fig->transform.position().y, 4.0f, 1e-5f);
}

TEST(CharacterController, IsAnObstacleForBodies) {
    startEmptyScene();
    makeFigure(vec3(0, 0, 0));
    SceneObject* ball = makeSphere("Ball", vec3(-3, 0.9f, 0), 0.2f, 1.0f);
    auto* rb = ball->get<Rigidbody>();
    rb->setUseGravity(false);
    rb->setVelocity(vec3(3, 0, 0));
    engine().advance(2.0);
    // The two radii, 0.3 and 0.2, keep the centres 0.5 apart. At 3 units per second the ball would
    // otherwise reach x = 3 in this time.
    EXPECT_LT(ball->transform.position().x, -0.5f + 0.02f);  // never passed through the figure
}

}  // namespace
