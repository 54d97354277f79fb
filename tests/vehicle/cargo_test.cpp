// Crates on the trolley bed: held by physics alone. A careful drive keeps them on board, a hard
// slalom at top speed throws some off, and a crate landing on the ground reports it once.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/driving_controls.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/vehicle_controller.h"
#include "vehicle_fixture.h"

using namespace eng;
using namespace vehicle_test;

namespace {

/// Six crates: four on the bed, two on top of them.
std::vector<vec3> sixCrates() { return crateSlots(6, 2, 2); }

/// A winding road northwards: bends of about 80 m radius.
vec3 road(float z) { return vec3(30.0f * std::sin(z / 40.0f), 0.0f, z); }

}  // namespace

TEST(Cargo, SixCratesSurviveACarefulDriveWithTheAutopilot) {
    loadCourse();
    Tractor t = spawnTractor(vec3(0, 1, -300), 0.0f, sixCrates());
    auto* controls = engine().activeScene()->createObject("Controls")->add<DrivingControls>();
    controls->refreshVehicles();
    SceneObject* target = engine().activeScene()->createObject("Guidance");
    Autopilot::engage(25.0f);
    Autopilot::setTarget(&target->transform);

    float fastest = 0.0f;
    for (int i = 0; i < 50 * 50; ++i) {
        const float z = t.root->transform.position().z;
        target->transform.setPosition(road(z + 20.0f));
        steps(1);
        fastest = std::max(fastest, t.vehicle->speed);
    }
    EXPECT_GT(t.root->transform.position().z, 0.0f) << "the autopilot did not get far";
    EXPECT_GT(fastest, 20.0f);
    EXPECT_EQ(cratesLost(t), 0);

    // Told to stop, it brakes to a standstill and holds.
    Autopilot::stop(true);
    seconds(6.0f);
    EXPECT_LT(t.vehicle->speed, 0.5f);
    EXPECT_EQ(cratesLost(t), 0);
    Autopilot::disengage();
}

TEST(Cargo, AHardSlalomAtTopSpeedThrowsCratesOffAndEachLandsOnce) {
    loadCourse();
    Tractor t = spawnTractor(vec3(0, 1, -400), 0.0f, sixCrates());
    seconds(0.5f);
    t.vehicle->setInput({.gas = 1.0f});
    while (t.vehicle->speed < 43.0f) steps(1);
    for (int i = 0; i < 8 * 50; ++i) {
        const bool left = (i / 75) % 2 == 0;  // full lock, one way then the other, every 1.5 s
        t.vehicle->setInput({.gas = 1.0f, .steer = left ? -1.0f : 1.0f});
        steps(1);
    }
    t.vehicle->setInput({.brake = 0.5f});
    seconds(4.0f);
    ASSERT_GE(cratesLost(t), 1);

    // Every crate lying on the ground reported touching it (a tumbling crate may touch down more
    // than once), never twice in one step, and not again while it lies there.
    const uint64_t quietFrom = stepCount();
    seconds(2.0f);
    int landed = 0;
    for (Rigidbody* c : t.crates) {
        const auto& enters = c->object().get<VehicleTestGroundCounter>()->enters;
        const bool onGround = c->transform().position().y < 0.3f && glm::length(c->velocity()) < 0.05f;
        if (!onGround) continue;
        ++landed;
        ASSERT_FALSE(enters.empty()) << "a crate on the ground never reported touching it";
        EXPECT_LT(enters.back(), quietFrom) << "enter reported while lying still";
        for (size_t i = 1; i < enters.size(); ++i) EXPECT_NE(enters[i], enters[i - 1]) << "two enters in one step";
    }
    EXPECT_GE(landed, 1);
}
