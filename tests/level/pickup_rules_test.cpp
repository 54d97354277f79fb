// The pick-up zone and the walking passengers: the progress fill, completing the pick-up once,
// leaving early, the pick-up scene, and the figures' arrival thresholds.
#include "level/passengers_sitting.h"
#include "level/pick_passengers.h"
#include "level_fixture.h"
#include "platform/physics/collider.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "platform/vehicle/vehicle_controller.h"

namespace {

// Fixture for level 3 with the level already in play. Each test drives the vehicle into the zone
// with driveTo and then steps time by hand, so the zone meets a real trigger entry and not a call
// from the test.
class PickUp : public LevelRules {
protected:
    void SetUp() override {
        LevelRules::SetUp();
        start(3);
        pressStart();
        zone = find("Level3/PickZone")->get<PickPassengers>();
        ASSERT_NE(zone->pickRadial, nullptr);
    }
    float fill() const { return zone->pickRadial->fillAmount(); }
    /// Physics steps until the fill passes 0.99 (or `limit`).
    int stepsToFull(int limit = 100) {
        // A frame runs before the fill is read, so the result is at least 1 even when the fill is
        // already past 0.99. It counts only the frames of this call, not those driveTo ran, and
        // 100 frames of 0.02 s cover 2 seconds.
        for (int n = 1; n <= limit; ++n) {
            eng::engine().frame(0.02f);
            if (fill() > 0.99f) return n;
        }
        // No step count can be -1, so callers assert on a positive result to tell a zone that
        // never fills from a slow one.
        return -1;
    }
    PickPassengers* zone = nullptr;
};

// A step adds about 0.0533, so passing 0.99 takes 19 additions: 19 x 0.02 is 0.38 s, inside the
// 0.05 s tolerance around 0.37.
TEST_F(PickUp, StandingInTheZoneFillsTheProgressInAboutAThirdOfASecond) {
    driveTo({-20, 1, 20});
    EXPECT_TRUE(zone->isReady);
    EXPECT_TRUE(active("HUD/PickProgress"));
    EXPECT_TRUE(active("HUD/PickProgress/Radial"));
    // One addition of 0.02 / 1.5 x 4 per physics step after the entry.
    const float before = fill();
    eng::engine().frame(0.02f);
    EXPECT_NEAR(fill() - before, 0.02f / 1.5f * 4.0f, 1e-4f);
    const int steps = stepsToFull();
    ASSERT_GT(steps, 0);
    const float seconds = (steps + 2) * 0.02f;  // the entry step and the step above included
    EXPECT_NEAR(seconds, 0.37f, 0.05f);
}

// Completion has two stages: the freeze with the black screen and the inner camera, then the load
// and the release a second later. The picked flags belong to the second stage, so the test reads
// isPassengerPicked in both.
TEST_F(PickUp, CompletingFreezesTheVehicleAndOneSecondLaterLoadsTheTrolley) {
    driveTo({-20, 1, 20});
    ASSERT_GT(stepsToFull(), 0);
    // Passing 0.99 is only the helper's limit; one more frame lets the zone act on the full fill.
    eng::engine().frame(0.02f);
    EXPECT_TRUE(zone->check);
    EXPECT_FALSE(zone->object().get<eng::Collider>()->enabled());
    EXPECT_FALSE(active("HUD/PickProgress/Radial"));
    auto* body = vehicle()->get<eng::Rigidbody>();
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(body->constraints(), 26);
    EXPECT_FALSE(vehicle()->get<eng::VehicleController>()->canControl);
    EXPECT_TRUE(active("HUD/Black"));
    EXPECT_FALSE(find("Camera")->get<eng::Camera>()->enabled());
    EXPECT_TRUE(find("Level3/InnerCam")->get<eng::Camera>()->enabled());
    EXPECT_FALSE(MConstants::isPassengerPicked);

    // The extra 0.1 s keeps the check clear of the exact moment the one-second delay runs out.
    step(1.1);
    EXPECT_FALSE(active("Level3/WaitingGoods"));
    EXPECT_TRUE(MConstants::isPassengerPicked);
    EXPECT_TRUE(MConstants::isGoodPicked);
    EXPECT_FALSE(body->isKinematic());
    // The release has to undo each part of the freeze: the kinematic state, the constraints, the
    // control and both cameras. One left over would leave the vehicle stuck or the wrong view on
    // screen.
    EXPECT_EQ(body->constraints(), 0);
    EXPECT_TRUE(vehicle()->get<eng::VehicleController>()->canControl);
    EXPECT_TRUE(find("Camera")->get<eng::Camera>()->enabled());
    EXPECT_FALSE(find("Level3/InnerCam")->get<eng::Camera>()->enabled());
    step(0.1);
    EXPECT_EQ(VehicleSceneManager::instance->goodsList.size(), 2u);

    // It completes once: staying on changes nothing, and the finish is now a win.
    step(2.0);
    EXPECT_EQ(VehicleSceneManager::instance->goodsList.size(), 2u);
    // No call is pending either, so a second load cannot come later than the two seconds watched
    // here.
    EXPECT_FALSE(zone->isInvoking("Method"));
    driveTo({60, 1, 0});
    step(2.1);
    EXPECT_TRUE(MConstants::isPlayerWin);
    EXPECT_FALSE(MConstants::isPassengerMissed);
}

TEST_F(PickUp, LeavingBeforeItIsFullLosesTheProgress) {
    driveTo({-20, 1, 20});
    // 0.2 s gives about 0.2 / 1.5 x 4 = 0.53, well above 0.3 and still short of full.
    step(0.2);
    EXPECT_GT(fill(), 0.3f);
    driveTo({-20, 1, 60});
    step(0.05);
    EXPECT_FALSE(zone->isReady);
    // An exact zero shows a reset. Draining at the filling rate would take off only about 0.13 in
    // 0.05 s.
    EXPECT_EQ(fill(), 0.0f);
    EXPECT_FALSE(active("HUD/PickProgress/Radial"));
    EXPECT_FALSE(zone->check);
    EXPECT_FALSE(MConstants::isPassengerPicked);
}

/// A walking figure with one waypoint 5 units ahead, placed by hand at chosen distances.
class Walker : public LevelRules {
protected:
    // The start button is not pressed here: the figures walk on canISit alone.
    void SetUp() override {
        LevelRules::SetUp();
        start(3);
        figure = find("Level3/Walker")->get<PassengersSitting>();
        waypoint = find("Level3/Waypoint1")->transform.position();
        anim = figure->anim;
        ASSERT_NE(anim, nullptr);
        ASSERT_NE(figure->cc, nullptr);
    }
    /// Puts the figure `d` units before the waypoint and runs one frame.
    void frameAt(float d) {
        // The offset is along z only and the height is the waypoint's own, so the squared distance
        // is d x d.
        figure->transform().setPosition(waypoint - eng::vec3(0, 0, d));
        eng::engine().frame(1.0f / 30.0f);
    }
    PassengersSitting* figure = nullptr;
    eng::Animator* anim = nullptr;
    eng::vec3 waypoint{0.0f};
};

TEST_F(Walker, AFigureThatMayNotSitNeverMoves) {
    const eng::vec3 p = figure->transform().position();
    step(1.0);
    // Exact equality also rules out any settling or falling of a figure that stands idle.
    EXPECT_EQ(figure->transform().position(), p);
    EXPECT_FALSE(anim->GetBool("walk"));
}

TEST_F(Walker, WalksToItsLastWaypointAndStopsByTheSquaredDistance) {
    figure->canISit = true;
    struct Case {
        float d;
        bool complete, walking;
    } cases[] = {
        {0.75f, false, true},  // 0.56 squared: still on the way
        {0.69f, true, true},   // 0.48: the last waypoint is the target now
        {0.33f, true, true},   // 0.109: not there yet
        {0.30f, true, false},  // 0.09: arrived
    };
    // The rows share one figure and run from far to near, so their order matters: isComplete stays
    // set from the second row on, and the last row clears canISit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        frameAt(c.d);
        // The distance is taken before the frame's own walk. At 1.5 units per second a frame
        // covers 0.05, which would turn 0.5625 into 0.49 and miss the tolerance.
        EXPECT_NEAR(figure->distance, c.d * c.d, 1e-3f);
        EXPECT_EQ(figure->isComplete, c.complete);
        EXPECT_EQ(figure->canISit, c.walking);
        EXPECT_EQ(anim->GetBool("walk"), c.walking);
        EXPECT_EQ(anim->IsTriggerSet("stop"), !c.walking);
    }
    // Stood still from then on.
    const eng::vec3 p = figure->transform().position();
    step(0.5);
    EXPECT_EQ(figure->transform().position(), p);
}

TEST_F(Walker, WalksAtAboutOneAndAHalfUnitsPerSecond) {
    figure->canISit = true;
    const eng::vec3 from = figure->transform().position();
    step(1.0);
    const eng::vec3 to = figure->transform().position();
    // Only x and z count, so a change of height does not add to the speed. The 5 units to the
    // waypoint leave room for a full second of walking.
    EXPECT_NEAR(glm::length(eng::vec2(to.x - from.x, to.z - from.z)), 1.5f, 0.15f);
    EXPECT_GT(to.z, from.z);  // towards the waypoint
    EXPECT_TRUE(anim->GetBool("walk"));
}

TEST_F(Walker, TheWalkBobsTheFiguresBodyUntilItStops) {
    ASSERT_NE(find("Level3/Walker/Body"), nullptr);
    eng::Transform& body = find("Level3/Walker/Body")->transform;
    const float rest = body.localPosition().y;
    figure->canISit = true;
    float highest = rest;
    // The bob goes up and down, so the highest point of half a second is kept rather than one
    // sample.
    for (int i = 0; i < 15; ++i) {
        eng::engine().frame(1.0f / 30.0f);
        highest = std::max(highest, body.localPosition().y);
    }
    EXPECT_GT(highest, rest + 0.02f);
    // The same two stages as in the distance cases: 0.69 makes the last waypoint the target, then
    // 0.2, or 0.04 squared, stops the walk.
    frameAt(0.69f);
    frameAt(0.2f);  // arrived
    eng::engine().frame(1.0f / 30.0f);
    EXPECT_FALSE(anim->GetBool("walk"));
    EXPECT_NEAR(body.localPosition().y, rest, 1e-5f);
}

TEST_F(Walker, PassingAWaypointOnTheWayMovesToTheNext) {
    eng::SceneObject* first = eng::engine().activeScene()->createObject("Waypoint0");
    first->transform.setPosition(waypoint - eng::vec3(0, 0, 3));
    figure->tt = {&first->transform, &find("Level3/Waypoint1")->transform};
    figure->canISit = true;
    // At 0.69 a single waypoint would set isComplete; with another one behind it only the counter
    // moves on.
    figure->transform().setPosition(first->transform.position() - eng::vec3(0, 0, 0.69f));
    eng::engine().frame(1.0f / 30.0f);
    EXPECT_EQ(figure->counter, 1);
    EXPECT_FALSE(figure->isComplete);
    EXPECT_TRUE(figure->canISit);
}

TEST_F(LevelRules, TheZoneCanHideItsPassengersAtTheStart) {
    MConstants::CurrentLevelNumber = 3;
    std::string err;
    ASSERT_TRUE(eng::engine().loadSceneNow("level_rules", &err)) << err;
    // The scene is loaded by hand because this flag has to be set before the first frame runs;
    // start() would leave no gap for it.
    find("Level3/PickZone")->get<PickPassengers>()->hidePassengar = true;
    eng::engine().frame(1.0f / 30.0f);
    EXPECT_FALSE(find("Level3/Walker")->activeSelf());
}

}  // namespace
