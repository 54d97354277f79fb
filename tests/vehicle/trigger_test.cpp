// Trigger zones crossed by the real vehicle: one enter, one stay per step inside, one exit.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/vehicle/vehicle_controller.h"
#include "vehicle_fixture.h"

using namespace eng;
using namespace vehicle_test;

TEST(VehicleTriggers, DrivingThroughAZoneEntersOnceStaysEachStepAndExitsOnce) {
    loadCourse();
    // The zone spans z = 58..62 across the road; the vehicle starts well short of it.
    Tractor t = spawnTractor(vec3(0, 1, 20), 0.0f);
    auto* zone = engine().find("Zone")->add<VehicleTestTriggerCounter>();
    zone->tag = "PlayerCollider";
    for (int i = 0; i < 20 * 50 && t.root->transform.position().z < 90.0f; ++i) {
        t.vehicle->setInput({.gas = t.vehicle->speed < 25.0f ? 0.7f : 0.0f});
        steps(1);
    }
    ASSERT_GT(t.root->transform.position().z, 90.0f);
    ASSERT_EQ(zone->enters.size(), 1u);
    ASSERT_EQ(zone->exits.size(), 1u);
    const uint64_t in = zone->enters[0], out = zone->exits[0];
    ASSERT_GT(out, in + 1);
    ASSERT_EQ(zone->stays.size(), out - in - 1);
    for (size_t i = 0; i < zone->stays.size(); ++i) EXPECT_EQ(zone->stays[i], in + 1 + i);
}

TEST(VehicleTriggers, DrivingIntoWaterReachesTheVehicle) {
    loadCourse();
    // The water volume spans x = 140..160; the vehicle drives east into it.
    Tractor t = spawnTractor(vec3(120, 1, 0), 90.0f);
    auto* probe = t.root->add<VehicleTestTriggerCounter>();
    probe->tag = "Water";
    for (int i = 0; i < 10 * 50 && probe->enters.empty(); ++i) {
        t.vehicle->setInput({.gas = 0.6f});
        steps(1);
    }
    EXPECT_FALSE(probe->enters.empty());
    EXPECT_GT(t.root->transform.position().x, 135.0f);
}
