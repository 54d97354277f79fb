// Computer-driven vehicles: route following, racers' brake zone, traffic lights and the ambient
// traffic around the player.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/template_library.h"
#include "platform/vehicle/ai_driver.h"
#include "platform/vehicle/ai_racer.h"
#include "platform/vehicle/traffic_light.h"
#include "platform/vehicle/traffic_system.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/waypoint_route.h"
#include "vehicle_fixture.h"

using namespace eng;
using namespace vehicle_test;

namespace {

/// A route of waypoint objects (children of the route's object), made before it is enabled.
WaypointRoute* makeRoute(const std::vector<vec3>& points, bool loop) {
    SceneObject* o = engine().activeScene()->createObject("Route");
    // The route object stays switched off until its children and the loop flag are set, so the
    // component never runs with half of its points.
    o->setActive(false);
    for (size_t i = 0; i < points.size(); ++i) {
        std::string name = "W";
        name += std::to_string(i);  // (GCC 12 warns falsely on "W" + to_string)
        // The children are created in the order of the points, so index i in a test is the point i
        // of its list: a stopWaypoint of 1 means points[1], held by W1.
        SceneObject* w = engine().activeScene()->createObject(name, o);
        w->transform.setPosition(points[i]);
    }
    auto* r = o->add<WaypointRoute>();
    r->loop = loop;
    o->setActive(true);
    return r;
}

// The template has to bring its own AIDriver, since the pointer is used without a check. Only the
// route is set here; the driver then steers and accelerates by itself as steps run.
AIDriver* spawnCar(vec3 at, float heading, WaypointRoute* route) {
    SceneObject* car = spawnTemplate("Car_1", at, heading);
    AIDriver* d = car->get<AIDriver>();
    d->setRoute(route);
    return d;
}

}  // namespace

// The start lies 10 m before the first corner and in line with the first side, so the car begins
// on its course. Each change of currentWaypoint is recorded, and the record is checked afterwards.
TEST(AIDriver, FollowsItsRouteRoundASquare) {
    loadCourse();
    WaypointRoute* route = makeRoute({{0, 0, 0}, {0, 0, 80}, {80, 0, 80}, {80, 0, 0}}, true);
    EXPECT_EQ(route->count(), 4);
    AIDriver* d = spawnCar(vec3(0, 0.7f, -10), 0.0f, route);
    // The list begins with the waypoint the driver has chosen on being given its route, so six
    // entries mean five changes, more than one full round of four points: from 0 it reads 0, 1, 2,
    // 3, 0, 1.
    std::vector<int> order{d->currentWaypoint};
    float worstOff = 0.0f;
    // The limit is 60 s at 50 steps a second; a car that gets stuck ends the loop with fewer than
    // six entries and fails the size check below.
    for (int i = 0; i < 60 * 50 && order.size() < 6; ++i) {
        steps(1);
        if (d->currentWaypoint != order.back()) order.push_back(d->currentWaypoint);
        // The distance is to the nearest of the four lines that carry the sides: (3, 40) is 3 m
        // off and the middle (40, 40) is 40 m off. Height plays no part.
        const vec3 p = d->transform().position();
        // Distance from the square's outline.
        const float off = std::min({std::abs(p.x), std::abs(p.x - 80.0f), std::abs(p.z), std::abs(p.z - 80.0f)});
        worstOff = std::max(worstOff, off);
    }
    ASSERT_EQ(order.size(), 6u) << "did not get round";
    // The remainder lets 3 be followed by 0. A skipped corner, such as 1 followed by 3, fails.
    for (size_t i = 1; i < order.size(); ++i) EXPECT_EQ(order[i], (order[i - 1] + 1) % 4) << "waypoints in order";
    EXPECT_LT(worstOff, 8.0f);
    EXPECT_GT(d->vehicle()->speed, 15.0f);
}

// The light guards waypoint 1, at z = 60, and the car starts at z = 5 heading for it. The route
// goes on to z = 200, so there is road left to drive once the light changes.
TEST(AIDriver, StopsAtARedLightAndGoesOnGreen) {
    loadCourse();
    WaypointRoute* route = makeRoute({{0, 0, 0}, {0, 0, 60}, {0, 0, 200}}, false);
    SceneObject* lightObj = engine().activeScene()->createObject("Light");
    // Switched off until the route and the stop waypoint are set, as with the route object above.
    lightObj->setActive(false);
    auto* light = lightObj->add<TrafficLight>();
    light->route = route;
    light->stopWaypoint = 1;
    lightObj->setActive(true);
    light->setState(LightState::Red);
    AIDriver* d = spawnCar(vec3(0, 0.7f, 5), 0.0f, route);
    seconds(15.0f);
    const float z = d->transform().position().z;
    // The two bounds together say that it waits before the light but not far short of it: anywhere
    // from z = 30 to z = 60 passes.
    EXPECT_LT(z, 60.0f);
    EXPECT_GT(z, 30.0f);
    EXPECT_LT(d->vehicle()->speed, 1.0f);
    light->setState(LightState::Green);
    seconds(8.0f);
    EXPECT_GT(d->transform().position().z, 80.0f);
}

// The route loops, so coming to its end is no reason for the racer to stop; the standstill has to
// come from the brake zone.
TEST(AIRacer, TheBrakeZoneStopsItForGood) {
    loadCourse();
    WaypointRoute* route = makeRoute({{0, 0, 0}, {0, 0, 300}}, true);
    SceneObject* car = spawnTemplate("Car_1", vec3(0, 0.7f, 5), 0.0f);
    // The car is switched off while its driver is exchanged, so the racer has its route before it
    // first runs.
    car->setActive(false);
    // A racer in place of the plain driver.
    engine().destroy(car->get<AIDriver>());
    // One step passes between removing the old driver and adding the new one, so that the two do
    // not drive the same car.
    steps(1);
    auto* racer = car->add<AIRacer>();
    racer->route = route;
    car->setActive(true);
    steps(1);
    EXPECT_EQ(racer->lap, 0);
    seconds(6.0f);
    // The racer has to be moving fast at this point, or the standstill at the end would prove
    // nothing.
    ASSERT_GT(racer->vehicle()->speed, 15.0f);
    racer->enterBrakeZone();
    seconds(8.0f);
    EXPECT_LT(racer->vehicle()->speed, 0.5f);
}

TEST(TrafficSystem, KeepsCarsAheadOfThePlayerAndRemovesThemWhenFarBehind) {
    loadCourse();
    std::vector<vec3> road;
    // The road is a straight line of 41 points, 20 m apart, from z = -400 to z = 400, with room
    // for cars on either side of the player.
    for (int z = -400; z <= 400; z += 20) road.emplace_back(0, 0, z);
    WaypointRoute* route = makeRoute(road, false);
    SceneObject* player = engine().activeScene()->createObject("Player");
    player->transform.setPosition(vec3(5, 1, 0));
    SceneObject* traffic = engine().activeScene()->createObject("Traffic");
    auto* system = traffic->add<TrafficSystem>();
    system->routes = {route};

    // The car template is looked up in the real content directory, and the fixtures directory is
    // put back straight after. The check on the result comes last, so a failed lookup does not
    // leave the wrong directory set.
    engine().contentDir = TRACTOR_SOURCE_DIR "/content";
    std::string err;
    Template car{engine().templates().get("Car_1", err), "Car_1"};
    engine().contentDir = TRACTOR_SOURCE_DIR "/tests/fixtures";
    ASSERT_TRUE(car.root) << err;
    system->init(&player->transform, 3, {car}, 40.0f, 150.0f, 5.0f, 2.0f);
    seconds(3.0f);
    ASSERT_EQ(system->cars().size(), 3u);
    for (AIDriver* d : system->cars()) {
        const float dz = d->transform().position().z - 0.0f;
        // The player stands at z = 0, so dz is simply the car's z. The bounds are 10 m wider on
        // each side than the 40 and 150 passed to init.
        EXPECT_GT(dz, 30.0f) << "added ahead, not on top of the player";
        EXPECT_LT(dz, 160.0f);
    }
    // The player goes far away: the cars are removed and new ones come near it.
    player->transform.setPosition(vec3(5, 1, -390));
    // The cars checked above stood between z = 30 and z = 160, at least 420 m from the player's
    // new place at z = -390, so one that was left there would fail the 160 m limit below.
    seconds(1.0f);
    steps(2);
    for (AIDriver* d : system->cars())
        EXPECT_LT(glm::distance(d->transform().position(), player->transform.position()), 160.0f);
}

TEST(TrafficSystem, CyclesTheLightsOfTheTwoGroups) {
    loadCourse();
    // Each light gets its group and both lamps before it is switched on, so its first state can
    // already be shown on them.
    auto makeLight = [](int group) {
        SceneObject* o = engine().activeScene()->createObject("Light");
        o->setActive(false);
        auto* l = o->add<TrafficLight>();
        l->group = group;
        l->greenLamp = engine().activeScene()->createObject("Green", o);
        l->redLamp = engine().activeScene()->createObject("Red", o);
        o->setActive(true);
        return l;
    };
    TrafficLight* a = makeLight(0);
    TrafficLight* b = makeLight(1);
    SceneObject* player = engine().activeScene()->createObject("Player");
    auto* system = engine().activeScene()->createObject("Traffic")->add<TrafficSystem>();
    // With no cars asked for and no templates, only the lights are at work. The last two numbers
    // fit the times checked below: 4 s of green, then 1 s of yellow.
    system->init(&player->transform, 0, {}, 40.0f, 150.0f, 4.0f, 1.0f);
    steps(1);
    EXPECT_EQ(a->state(), LightState::Green);
    EXPECT_EQ(b->state(), LightState::Red);
    EXPECT_TRUE(a->greenLamp->activeSelf());
    EXPECT_FALSE(a->redLamp->activeSelf());
    // Group 0 is green up to 4 s and yellow up to 5 s, so 4.2 s falls in the yellow and the next
    // check, at 5.2 s, in its red, when group 1 has its green.
    seconds(4.2f);
    EXPECT_EQ(a->state(), LightState::Yellow);
    seconds(1.0f);
    EXPECT_EQ(a->state(), LightState::Red);
    EXPECT_EQ(b->state(), LightState::Green);
    EXPECT_TRUE(a->redLamp->activeSelf());
    // Now at about 10.2 s: group 1 has had its own 4 s and 1 s, so a whole cycle of 10 s is over
    // and group 0 is green again.
    seconds(5.0f);
    EXPECT_EQ(a->state(), LightState::Green);
}
