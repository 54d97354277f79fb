// The load on the trolley and the vehicle reset: the load at the start, crates that register
// themselves, the reset's timing and placement, free-mode ads on every second reset, the reset
// button, and the wheels in water.
#include "level/check_point_controller.h"
#include "level/goods_behaviour_controller.h"
#include "level/resettrigger.h"
#include "level/water_wheel.h"
#include "level_fixture.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/vehicle_controller.h"

namespace {

using Mode = MConstants::GAME_MODES;

// Level 1 stands for the levels that begin loaded and level 3 for those where the goods are picked
// up on the way.
TEST_F(LevelRules, ACargoLevelStartsWithItsLoadAndAPickUpLevelWithout) {
    start(1);
    EXPECT_TRUE(MConstants::isGoodPicked);
    auto& crates = VehicleSceneManager::instance->goodsList;
    // Stops the test on a wrong count, because the first crate is indexed further down.
    ASSERT_EQ(crates.size(), 2u);
    for (eng::Rigidbody* crate : crates) {
        EXPECT_EQ(crate->object().tag, "Goods");
        EXPECT_EQ(crate->object().transform.parent(), nullptr);  // only physics carries it
    }
    // Placed on the bed: above the vehicle's roof, behind its centre.
    const eng::vec3 local = vehicle()->transform.inverseTransformPoint(crates[0]->object().transform.position());
    // Measured in the vehicle's own space, so the result does not depend on where the level puts
    // the vehicle or how it is turned. A negative z is behind the centre.
    EXPECT_NEAR(local.y, 0.76f, 0.05f);
    EXPECT_NEAR(local.z, -1.0f, 0.05f);

    // Starting again in the same test also shows that the two crates of level 1 do not linger in
    // the list.
    start(3);
    EXPECT_FALSE(MConstants::isGoodPicked);
    EXPECT_TRUE(VehicleSceneManager::instance->goodsList.empty());
}

TEST_F(LevelRules, ACrateTouchingAnUntaggedObjectOrAnotherCrateChangesNothing) {
    start(1);
    pressStart();
    eng::SceneObject* table = eng::engine().activeScene()->createObject("Table");
    table->add<eng::BoxCollider>()->size = {4, 1, 4};
    // The box is 1 high and centred at 0.5, so its top is at height 1, clear of the ground. The
    // crates are let go above it at heights 2 and 3, one over the other, and so meet the table and
    // each other.
    table->transform.setPosition({10, 0.5f, 10});
    auto& crates = VehicleSceneManager::instance->goodsList;
    ASSERT_EQ(crates.size(), 2u);
    crates[0]->object().transform.setPosition({10, 2, 10});
    crates[1]->object().transform.setPosition({10, 3, 10});
    step(1.5);
    EXPECT_FALSE(MConstants::isGameOver);
}

TEST_F(LevelRules, AResetWithALoadTakesFourSecondsBehindTheOverlay) {
    start(1);
    pressStart();
    // Passing this checkpoint makes it the reset point, which is where the vehicle is expected
    // after the reset.
    driveTo({20, 1, 0});
    // The objects are noted beforehand because the reset empties the list at once, and they could
    // not be reached through it afterwards.
    std::vector<eng::SceneObject*> old;
    for (eng::Rigidbody* c : VehicleSceneManager::instance->goodsList) old.push_back(&c->object());
    // Moved away from the reset point and given a speed, so that both the placement and the stop
    // can be seen to come from the reset.
    vehicle()->transform.setPosition({25, 1, 7});
    vehicle()->get<eng::Rigidbody>()->setVelocity({3, 0, 0});

    call("Vehicles", "ResetCar");
    EXPECT_TRUE(active("HUD/ResetBg"));
    EXPECT_TRUE(VehicleSceneManager::instance->goodsList.empty());
    const eng::vec3 at = vehicle()->transform.position();
    EXPECT_NEAR(glm::distance(at, eng::vec3(20, 4, 0)), 0.0f, 1e-3f);
    // No time has passed since the reset, so the speed can be compared with exactly zero.
    EXPECT_EQ(glm::length(vehicle()->get<eng::Rigidbody>()->velocity()), 0.0f);
    EXPECT_EQ(vehicle()->getInChildren<eng::Trailer>()->transform().localRotation(), eng::kIdentity);
    step(0.1);
    for (eng::SceneObject* o : old) EXPECT_TRUE(o->destroyed());  // lost crates are gone for good

    // 0.1 + 3.8 = 3.9 s, just short of the four seconds; the next 0.2 s goes past them, and the
    // overlay leaves and the new load arrives.
    step(3.8);
    EXPECT_TRUE(active("HUD/ResetBg"));
    EXPECT_TRUE(VehicleSceneManager::instance->goodsList.empty());
    step(0.2);
    EXPECT_FALSE(active("HUD/ResetBg"));
    EXPECT_EQ(VehicleSceneManager::instance->goodsList.size(), 2u);
}

TEST_F(LevelRules, AResetAskedForWhileOneIsUnderWayDoesNothing) {
    start(1);
    pressStart();
    driveTo({20, 1, 0});
    call("Vehicles", "ResetCar");
    step(2.0);
    // The vehicle is moved off the reset point so that a second reset would show: it would bring z
    // back from 7 to 0.
    vehicle()->transform.setPosition({25, 1, 7});
    call("Vehicles", "ResetCar");  // pressed again within the 4 s
    EXPECT_NEAR(vehicle()->transform.position().z, 7.0f, 1e-3f) << "the second press moved the vehicle";
    // 4.2 s after the first press, so its load is back.
    step(2.2);
    EXPECT_EQ(VehicleSceneManager::instance->goodsList.size(), 2u);
    // A countdown begun by the second press would have ended 6 s after the first one. This runs to
    // 8.2 s, so a second load would be seen here.
    step(4.0);
    EXPECT_EQ(VehicleSceneManager::instance->goodsList.size(), 2u) << "one load, not two";
    EXPECT_FALSE(active("HUD/ResetBg"));

    // Once it is over, the next reset works again.
    call("Vehicles", "ResetCar");
    // The list is emptied as soon as a reset is accepted, which tells an accepted press from an
    // ignored one without waiting.
    EXPECT_TRUE(VehicleSceneManager::instance->goodsList.empty());
    step(4.2);
    EXPECT_EQ(VehicleSceneManager::instance->goodsList.size(), 2u);
}

TEST_F(LevelRules, AResetWithoutALoadTakesOneSecondWithoutTheOverlay) {
    start(3);
    pressStart();
    call("Vehicles", "ResetCar");
    EXPECT_FALSE(active("HUD/ResetBg"));
    EXPECT_NEAR(glm::distance(vehicle()->transform.position(), eng::vec3(2, 3, -20)), 0.0f, 1e-3f);  // the start
    step(0.9);
    // The delayed call named isReset is still pending at 0.9 s and gone at 1.1 s, which brackets
    // the one-second delay.
    EXPECT_TRUE(VehicleSceneManager::instance->isInvoking("isReset"));
    step(0.2);
    EXPECT_FALSE(VehicleSceneManager::instance->isInvoking("isReset"));
    EXPECT_TRUE(VehicleSceneManager::instance->goodsList.empty());
}

TEST_F(LevelRules, AFreeModeResetWithoutAResetPointLeavesTheVehicleWhereItIs) {
    start(1, Mode::FREE);
    const eng::vec3 before = vehicle()->transform.position();
    call("Vehicles", "ResetCar");
    EXPECT_EQ(vehicle()->transform.position(), before);
    // A reset that does nothing is not counted towards the next ad either.
    EXPECT_EQ(VehicleSceneManager::instance->countAd, 0);
}

TEST_F(LevelRules, EverySecondFreeModeResetOffersAnAd) {
    ScriptedAds& ads = addAds(false);
    ads.staticLoaded = true;
    start(1, Mode::FREE);
    // Free mode has no reset point at this stage, and without one the reset would do nothing and
    // not be counted.
    CheckPointController::instance->setResetPoint(find("CheckPoints/CP2"));
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        // The pause screen is closed before each press, so finding it open belongs to this press:
        // it is open at 2, 4 and 6 and closed at 1, 3 and 5.
        find("HUD/Pause")->setActive(false);
        call("Vehicles", "ResetCar");
        EXPECT_EQ(VehicleSceneManager::instance->countAd, n);
        EXPECT_EQ(active("HUD/Pause"), n % 2 == 0);
        // Longer than the one-second reset, so the next press is not ignored as coming during a
        // reset.
        step(1.2);
    }
    // No interstitial loaded: no ad and no pause screen.
    ads.staticLoaded = false;
    find("HUD/Pause")->setActive(false);
    call("Vehicles", "ResetCar");
    call("Vehicles", "ResetCar");
    EXPECT_FALSE(active("HUD/Pause"));
}

TEST_F(LevelRules, ResetsInLevelModesOfferNoAd) {
    ScriptedAds& ads = addAds(false);
    ads.staticLoaded = true;
    start(1);
    for (int n = 0; n < 2; ++n) call("Vehicles", "ResetCar");
    // The counter itself stays at 0, so resets in a level do not bring a later ad nearer.
    EXPECT_EQ(VehicleSceneManager::instance->countAd, 0);
    EXPECT_FALSE(active("HUD/Pause"));
}

TEST_F(LevelRules, TheResetPartTouchingTheGroundShowsTheResetButtonInLevelModesOnly) {
    for (auto mode : {Mode::LEVEL, Mode::FREE}) {
        SCOPED_TRACE(static_cast<int>(mode));
        start(1, mode);
        // Tip the vehicle onto its nose so the bumper hits the ground.
        vehicle()->transform.setPosition({2, 3, -60});
        vehicle()->transform.setEulerAngles({60, 0, 0});
        step(2.0);
        EXPECT_EQ(active("HUD/ResetBtn"), mode == Mode::LEVEL);
    }
}

TEST_F(LevelRules, WheelsInWaterSwapTheirVisualAndSprayBySpeed) {
    start(1);
    // A wheel with its two visuals and a spray, on the vehicle.
    eng::Scene& scene = *eng::engine().activeScene();
    // A child of the vehicle, so it is carried into the water and out again when the vehicle is
    // driven there. Its collider is a trigger, so it detects overlaps without pushing against
    // anything.
    eng::SceneObject* wheel = scene.createObject("WheelW", vehicle());
    wheel->add<eng::BoxCollider>()->isTrigger = true;
    eng::SceneObject* normal = scene.createObject("Normal", wheel);
    normal->add<eng::MeshRenderer>();
    eng::SceneObject* water = scene.createObject("WaterLook", wheel);
    water->add<eng::MeshRenderer>();
    eng::SceneObject* spray = scene.createObject("Spray", wheel);
    auto* particles = spray->add<eng::ParticleSystem>();
    auto* ww = wheel->add<WaterWheel>();
    ww->WheelTransform = &normal->transform;
    ww->WaterWheelTransform = &water->transform;
    ww->particleSystem = particles;
    step(0.1);
    // The test links transforms, not renderers; the component has found both renderers itself by
    // the end of the first step.
    EXPECT_TRUE(ww->WheelMeshRendrer->enabled());
    EXPECT_FALSE(ww->WaterWheelMeshRendrer->enabled());
    EXPECT_FALSE(spray->activeSelf());

    // The water wheel spins with the real one about its own axis.
    normal->transform.setLocalEulerAngles({40, 0, 0});
    step(0.05);
    const eng::vec3 e = water->transform.localEulerAngles();
    // The 40 degrees about x on the normal wheel become 40 about y here, because the water wheel's
    // model is held at 90 about z.
    EXPECT_NEAR(e.y, 40.0f, 1e-2f);
    EXPECT_NEAR(e.z, 90.0f, 1e-2f);

    // Spray size follows the speed: 80 km/h with size 4 gives 2; below 2 km/h there is none.
    auto* vc = vehicle()->get<eng::VehicleController>();
    struct Case {
        float kmh;
        bool emitting;
        float size;
    } cases[] = {{80.0f, true, 2.0f}, {1.9f, false, 0.0f}, {16.0f, true, 0.4f}};
    // Both sizes equal the speed divided by 40: 80 / 40 = 2 and 16 / 40 = 0.4. The slow case sits
    // between the fast ones, so the last one also shows that the spray starts again.
    for (const Case& c : cases) {
        vc->speed = c.kmh;
        // Called directly after the speed is written, with no engine step in between that could
        // change it.
        ww->onPhysicsStep();
        EXPECT_EQ(particles->emitting, c.emitting) << c.kmh;
        if (c.emitting) {
            EXPECT_NEAR(particles->settings.startSize, c.size, 1e-4f) << c.kmh;
        }
    }

    // Into the water and out again.
    driveTo({0, 1, 40});
    step(0.1);
    EXPECT_FALSE(ww->WheelMeshRendrer->enabled());
    EXPECT_TRUE(ww->WaterWheelMeshRendrer->enabled());
    EXPECT_TRUE(spray->activeSelf());
    // Leaving the water has to undo all three changes: both visuals and the spray.
    driveTo({0, 1, 70});
    step(0.1);
    EXPECT_TRUE(ww->WheelMeshRendrer->enabled());
    EXPECT_FALSE(ww->WaterWheelMeshRendrer->enabled());
    EXPECT_FALSE(spray->activeSelf());
}

}  // namespace
