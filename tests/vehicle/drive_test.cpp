// The tractor's driving: top speed, braking, the can-control switch, hill climbing and
// repeatability.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/driving_controls.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/vehicle_controller.h"
#include "vehicle_fixture.h"

using namespace eng;
using namespace vehicle_test;

// Drives the tractor, mostly by inputs set directly on the vehicle, and compares its speed, its
// path and where it comes to rest with limits. An input set once holds until it is set again, so a
// test sets it and then lets steps run, 50 to the second. The tractor is spawned 1 m up and,
// except in the repeatability run, gets a second to settle before it is driven. Loops that wait
// for a speed or a place are capped, so a tractor that never gets there fails a check and does not
// hang the test.
TEST(VehicleDrive, ReachesTopSpeedThenBrakesToAStop) {
    loadCourse();
    Tractor t = spawnTractor(vec3(0, 1, -200), 0.0f);
    seconds(1.0f);
    t.vehicle->setInput({.gas = 1.0f});
    float peak = 0.0f;
    for (int i = 0; i < 25 * 50; ++i) {
        steps(1);
        // The highest speed of the whole run is kept, so an overshoot counts against the upper
        // limit even if the speed has dropped again by the end.
        peak = std::max(peak, t.vehicle->speed);
    }
    EXPECT_GE(t.vehicle->speed, 40.0f);
    EXPECT_LE(peak, 50.0f);
    EXPECT_EQ(t.vehicle->groundedWheels(), 4);

    t.vehicle->setInput({.brake = 1.0f});
    const vec3 from = t.root->transform.position();
    int stepsToStop = 0;
    // The signed forward speed is used because a brake that stays pressed later drives the tractor
    // backwards; the loop ends as soon as it has all but stopped.
    while (t.vehicle->forwardSpeed() > 0.1f && stepsToStop < 500) {
        steps(1);
        ++stepsToStop;
    }
    // The brake is let go here, since holding it on after the stop would start the tractor
    // reversing and spoil the distance check.
    t.vehicle->setInput({});
    seconds(1.0f);
    EXPECT_LT(stepsToStop, 500) << "still rolling after 10 s of full brake";
    EXPECT_LT(glm::distance(from, t.root->transform.position()), 40.0f);
    EXPECT_LT(t.vehicle->speed, 0.5f);
}

TEST(VehicleDrive, ReleasingTheGasSlowsItLikeAHeavyTractor) {
    loadCourse();
    Tractor t = spawnTractor(vec3(0, 1, -200), 0.0f);
    seconds(1.0f);
    t.vehicle->setInput({.gas = 1.0f});
    seconds(20.0f);
    ASSERT_GE(t.vehicle->speed, 40.0f);
    // An empty input sets gas, brake and steering to zero, so only the vehicle's own drag slows it
    // down.
    t.vehicle->setInput({});
    seconds(4.0f);
    EXPECT_LT(t.vehicle->speed, 30.0f) << "engine braking after 4 s of coasting";
    seconds(10.0f);
    EXPECT_LT(t.vehicle->speed, 0.5f) << "still rolling after 14 s of coasting";
    // The place is noted once the tractor has stopped; in the next 5 s it may drift by 5 cm at
    // most.
    const vec3 parked = t.root->transform.position();
    seconds(5.0f);
    EXPECT_LT(glm::distance(parked, t.root->transform.position()), 0.05f) << "creeps on the flat";
}

TEST(VehicleDrive, TheBrakeStopsClearlyBeforeItReversesAndNothingRollsAway) {
    loadCourse();
    Tractor t = spawnTractor(vec3(0, 1, -200), 0.0f);
    seconds(1.0f);
    t.vehicle->setInput({.gas = 1.0f});
    seconds(5.0f);
    t.vehicle->setInput({.brake = 1.0f});
    int n = 0;
    while (t.vehicle->forwardSpeed() > 0.1f && n++ < 500) steps(1);
    // If the cap ends the loop, the last test still adds one and n is 501. A stop after 120 steps
    // leaves n at 120.
    ASSERT_LT(n, 500);
    // Still held: it stands for a moment before backing up.
    const vec3 stopped = t.root->transform.position();
    // The brake is still fully on. In the first 0.3 s the tractor may move no more than 10 cm, and
    // 3 s later it must be going backwards.
    seconds(0.3f);
    EXPECT_LT(glm::distance(stopped, t.root->transform.position()), 0.1f) << "reversed at once";
    seconds(3.0f);
    EXPECT_LT(t.vehicle->forwardSpeed(), -1.0f) << "reverses once stopped";

    // Let go while reversing: it comes to a stop and stays.
    t.vehicle->setInput({});
    seconds(4.0f);
    EXPECT_LT(t.vehicle->speed, 0.5f);
    const vec3 parked = t.root->transform.position();
    seconds(5.0f);
    EXPECT_LT(glm::distance(parked, t.root->transform.position()), 0.05f) << "rolls away backwards";
}

TEST(VehicleDrive, CanControlOffMeansNoInputMovesIt) {
    loadCourse();
    Tractor t = spawnTractor(vec3(0, 1, -200), 0.0f);
    SceneObject* controlsObj = engine().activeScene()->createObject("Controls");
    auto* controls = controlsObj->add<DrivingControls>();
    // The tractor was spawned before the controls existed, so they are told to look for vehicles.
    controls->refreshVehicles();
    seconds(1.0f);
    const vec3 rest = t.root->transform.position();

    t.vehicle->canControl = false;
    // The key stays down through the rest of the test; only the canControl switch changes what it
    // does.
    engine().input.setKey(Key::W, true);
    t.vehicle->setInput({.gas = 1.0f, .steer = 1.0f, .boost = 1.0f});  // stale input is dropped too
    seconds(3.0f);
    EXPECT_LT(glm::distance(rest, t.root->transform.position()), 0.05f);
    EXPECT_EQ(t.vehicle->gasInput, 0.0f);

    t.vehicle->canControl = true;  // the same key now drives it
    seconds(4.0f);
    EXPECT_GT(glm::distance(rest, t.root->transform.position()), 3.0f);
    // The stop that follows has to start from a real speed to mean something.
    ASSERT_GT(t.vehicle->speed, 20.0f);

    t.vehicle->canControl = false;  // taken away while driving: it brakes to a stop, no coasting on
    // Three seconds are too short for coasting: in the coasting test above, a tractor is only
    // expected to be below 30 after 4 s.
    seconds(3.0f);
    EXPECT_LT(t.vehicle->speed, 0.5f);
    engine().input.setKey(Key::W, false);
}

TEST(VehicleDrive, ClimbsTheRampWithItsLoad) {
    loadCourse();
    // The ramp rises at 12 degrees from z = 60 to about 9 m up at z = 104.
    Tractor t = spawnTractor(vec3(-150, 1, 20), 0.0f, crateSlots(6));
    seconds(1.0f);
    t.vehicle->setInput({.gas = 0.8f});
    float top = 0.0f;
    // The drive ends at z = 95, still on the slope, so that the parking check below happens on an
    // incline. The cap is 30 s.
    for (int i = 0; i < 30 * 50 && t.root->transform.position().z < 95.0f; ++i) {
        steps(1);
        top = std::max(top, t.root->transform.position().y);
    }
    EXPECT_GT(t.root->transform.position().z, 95.0f) << "stalled on the slope";
    // At z = 95 the ramp is 35 m in, and 35 times the tangent of 12 degrees is about 7.4 m, so 7 m
    // means that it really climbed.
    EXPECT_GT(top, 7.0f);
    // Brake to a standstill and let go: the parking hold keeps it there.
    t.vehicle->setInput({.brake = 1.0f});
    for (int i = 0; i < 500 && t.vehicle->forwardSpeed() > 0.1f; ++i) steps(1);
    t.vehicle->setInput({});
    seconds(1.0f);
    const vec3 parked = t.root->transform.position();
    seconds(3.0f);
    EXPECT_LT(glm::distance(parked, t.root->transform.position()), 0.2f) << "rolls back down the slope";
    EXPECT_EQ(cratesLost(t), 0);
}

namespace {

/// A fixed drive: accelerate, weave, brake. Returns the final poses of tractor and trolley.
std::vector<float> drivePose() {
    // The course is loaded anew on each call, so the second run starts from the same state as the
    // first.
    loadCourse();
    Tractor t = spawnTractor(vec3(0, 1, -200), 0.0f, crateSlots(6));
    for (int i = 0; i < 600; ++i) {
        // The step number is the only clock here, which keeps the inputs of both runs identical.
        // Gas is on for the first 9 s and the brake for the last 3 s, while the steering swings
        // between -0.5 and 0.5, once every 314 steps or so.
        const float s = static_cast<float>(i);
        t.vehicle->setInput(
            {.gas = i < 450 ? 0.7f : 0.0f, .brake = i >= 450 ? 0.6f : 0.0f, .steer = 0.5f * std::sin(s * 0.02f)});
        steps(1);
    }
    std::vector<float> out;
    // The last of the six crates is included because loose cargo would show small differences in
    // the contacts.
    for (Transform* tr : {&t.root->transform, &t.trailer->transform(), &t.crates[5]->transform()}) {
        const vec3 p = tr->position();
        const quat q = tr->rotation();
        // Each body adds seven numbers, position and then rotation with w first, so the result has
        // 21: value 9 is the z of the trolley.
        out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return out;
}

}  // namespace

TEST(VehicleDrive, SameInputsGiveTheSamePose) {
    const std::vector<float> a = drivePose();
    const std::vector<float> b = drivePose();
    ASSERT_EQ(a.size(), b.size());
    // The values are compared exactly, with no tolerance: the two runs have to agree to the last
    // bit, not just closely.
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << "value " << i;
}
