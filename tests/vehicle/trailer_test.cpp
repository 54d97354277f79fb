// The trolley on its hitch: it follows through a full circle and a right-angle turn without the
// hitch opening or energy appearing from nowhere, and a reset straightens it.
#include "platform/vehicle/trailer.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/vehicle_controller.h"
#include "vehicle_fixture.h"

using namespace eng;
using namespace vehicle_test;

namespace {

constexpr float kMaxGap = 0.01f;  // metres the hitch may open

float headingOf(const Transform& t) {
    const vec3 f = t.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

/// Worst values seen while driving: hitch opening, trolley speed beyond the tractor's (a
/// trolley that is flung about is faster than what pulls it), trolley spin.
struct Watch {
    float maxGap = 0.0f;
    float maxOverspeed = 0.0f;    // m/s
    float maxTrolleySpin = 0.0f;  // rad/s
    void sample(const Tractor& t) {
        maxGap = std::max(maxGap, t.trailer->hitchGap());
        const float over = glm::length(t.trailer->body()->velocity()) - glm::length(t.vehicle->body()->velocity());
        maxOverspeed = std::max(maxOverspeed, over);
        maxTrolleySpin = std::max(maxTrolleySpin, glm::length(t.trailer->body()->angularVelocity()));
    }
};

/// Gas that holds about `kmh`.
float cruise(const Tractor& t, float kmh, float gas) { return t.vehicle->speed < kmh ? gas : 0.0f; }

}  // namespace

struct TurnCase {
    const char* name;
    float kmh;
    float steer;
    float turnDegrees;  // heading change to drive through
};

class TrailerTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TrailerTurn, FollowsWithoutOpeningTheHitch) {
    const TurnCase& c = GetParam();
    loadCourse();
    Tractor t = spawnTractor(vec3(0, 1, -200), 0.0f);
    seconds(0.5f);
    t.vehicle->setInput({.gas = 1.0f});
    while (t.vehicle->speed < c.kmh) steps(1);

    Watch w;
    float turned = 0.0f, last = headingOf(t.root->transform);
    int n = 0;
    while (std::abs(turned) < c.turnDegrees && n++ < 60 * 50) {
        t.vehicle->setInput({.gas = cruise(t, c.kmh, 0.6f), .steer = c.steer});
        steps(1);
        const float h = headingOf(t.root->transform);
        float d = h - last;
        if (d > 180.0f) d -= 360.0f;
        if (d < -180.0f) d += 360.0f;
        turned += d;
        last = h;
        w.sample(t);
    }
    ASSERT_GE(std::abs(turned), c.turnDegrees) << "did not get round";
    // Straighten out; the trolley comes back in line behind.
    for (int i = 0; i < 8 * 50; ++i) {
        t.vehicle->setInput({.gas = cruise(t, c.kmh, 0.4f)});
        steps(1);
        w.sample(t);
    }
    EXPECT_LT(w.maxGap, kMaxGap);
    EXPECT_LT(std::abs(t.trailer->hitchAngle()), 3.0f);
    EXPECT_LT(w.maxOverspeed, 0.5f);
    EXPECT_LT(w.maxTrolleySpin, 1.5f);
}

INSTANTIATE_TEST_SUITE_P(Turns, TrailerTurn,
                         ::testing::Values(TurnCase{"FullCircleTightAtWalkingPace", 8.0f, 1.0f, 360.0f},
                                           TurnCase{"FullCircleAtCruise", 25.0f, 0.6f, 360.0f},
                                           TurnCase{"RightAngleLeftAtCruise", 25.0f, -1.0f, 90.0f},
                                           TurnCase{"RightAngleAtTopSpeed", 44.0f, 1.0f, 90.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Trailer, CoastingThroughATurnNeverGainsEnergy) {
    loadCourse();
    Tractor t = spawnTractor(vec3(0, 1, -200), 0.0f);
    seconds(0.5f);
    t.vehicle->setInput({.gas = 1.0f});
    while (t.vehicle->speed < 35.0f) steps(1);
    // Engine off, wheel hard over: only friction and the suspension act now.
    t.vehicle->setInput({.steer = 1.0f});
    double last = vehicleEnergy(t);
    const double start = last;
    double worstRise = 0.0;
    for (int i = 0; i < 8 * 50; ++i) {
        steps(1);
        const double e = vehicleEnergy(t);
        worstRise = std::max(worstRise, e - last);
        last = e;
    }
    // Springs trade a little kinetic and potential energy back and forth; nothing is created.
    EXPECT_LT(worstRise, 0.002 * start);
    EXPECT_LT(last, start);
    EXPECT_LT(t.trailer->hitchGap(), kMaxGap);
}

TEST(Trailer, AResetStraightensItBehindTheTractor) {
    loadCourse();
    Tractor t = spawnTractor(vec3(0, 1, -200), 0.0f);
    seconds(0.5f);
    // Jack-knife it: a tight circle at walking pace, then stop.
    for (int i = 0; i < 8 * 50; ++i) {
        t.vehicle->setInput({.gas = cruise(t, 6.0f, 0.5f), .steer = 1.0f});
        steps(1);
    }
    t.vehicle->setInput({.brake = 1.0f, .steer = 1.0f});
    seconds(1.0f);
    ASSERT_GT(std::abs(t.trailer->hitchAngle()), 20.0f);

    // What the game's reset does: move the vehicle, straighten the trailer, stop both.
    Rigidbody* body = t.vehicle->body();
    body->setVelocity(vec3(0.0f));
    t.root->transform.setPositionAndRotation(vec3(50, 1, 0), fromEuler(0, 90, 0));
    t.trailer->transform().setLocalRotation(kIdentity);
    t.trailer->body()->setVelocity(vec3(0.0f));
    t.vehicle->setInput({});
    steps(1);
    EXPECT_LT(t.trailer->hitchGap(), kMaxGap);
    EXPECT_LT(std::abs(t.trailer->hitchAngle()), 1.0f);
    seconds(2.0f);
    EXPECT_LT(t.trailer->hitchGap(), kMaxGap);
    EXPECT_LT(std::abs(t.trailer->hitchAngle()), 2.0f);
    EXPECT_LT(glm::length(t.trailer->body()->velocity()), 0.5f);
    // Behind the tractor, which now faces +X.
    EXPECT_LT(t.trailer->transform().position().x, 50.0f - 3.0f);
}
