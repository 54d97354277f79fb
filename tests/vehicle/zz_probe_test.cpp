/*
 * Takes a tractor with six crates through settling, full gas and full braking, each phase starting
 * from the state the last one left. The test body checks nothing itself; it prints figures to be
 * read.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/core/engine.h"
#include "vehicle_fixture.h"
using namespace eng;
using namespace vehicle_test;

TEST(Probe, Basics) {
    loadCourse();
    Tractor t = spawnTractor(vec3(0, 1, -200), 0.0f, crateSlots(6));
    for (int i = 0; i < 5; ++i) {
        seconds(0.2f);
        printf("t=%.1f root y=%.3f trolley y=%.3f pitch=%.2f gap=%.4f grounded=%d\n", 0.2f*(i+1), t.root->transform.position().y,
               t.trailer->transform().position().y, toEuler(t.trailer->transform().rotation()).x, t.trailer->hitchGap(), t.vehicle->groundedWheels());
    }
    t.vehicle->setInput({.gas = 1.0f});
    // Stays -1 if 40 is never reached; the sign test below keeps the first time only.
    float t40 = -1;
    for (int i = 0; i < 25 * 50; ++i) {
        steps(1);
        if (t40 < 0 && t.vehicle->speed >= 40) t40 = i * 0.02f;
        if (i % 100 == 0) printf("  %.1fs %.1f km/h gap %.4f lost %d\n", i*0.02f, t.vehicle->speed, t.trailer->hitchGap(), cratesLost(t));
    }
    printf("t40=%.2f top=%.2f lost=%d\n", t40, t.vehicle->speed, cratesLost(t));
    const vec3 from = t.root->transform.position();
    t.vehicle->setInput({.brake = 1.0f});
    int n = 0;
    // The cap of 500 steps, 10 s, ends the loop even if the vehicle never slows to 0.1.
    while (t.vehicle->forwardSpeed() > 0.1f && n < 500) { steps(1); ++n; }
    printf("brake %.2fs %.2fm lost=%d\n", n * 0.02f, glm::distance(from, t.root->transform.position()), cratesLost(t));
}
