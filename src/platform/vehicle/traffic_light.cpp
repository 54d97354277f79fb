/*
 * Holds one light state, shows the lamp that matches it and tells whether that state holds a
 * driver back at one waypoint of one route. Enabled lights put themselves in a shared list,
 * through which the traffic system switches them.
 */
#include "platform/vehicle/traffic_light.h"

#include "platform/core/scene_object.h"
#include "platform/vehicle/waypoint_route.h"

namespace eng {

void TrafficLight::reflect(Reflect<TrafficLight>& r) {
    r.field("route", &TrafficLight::route)
        .field("stopWaypoint", &TrafficLight::stopWaypoint)
        .field("group", &TrafficLight::group)
        .field("greenLamp", &TrafficLight::greenLamp)
        .field("yellowLamp", &TrafficLight::yellowLamp)
        .field("redLamp", &TrafficLight::redLamp);
}
TRACTOR_REGISTER(TrafficLight);

namespace {
std::vector<TrafficLight*>& liveLights() {
    static std::vector<TrafficLight*> list;
    return list;
}
}  // namespace

const std::vector<TrafficLight*>& TrafficLight::all() { return liveLights(); }

void TrafficLight::onEnable() {
    liveLights().push_back(this);
    // Applies the kept state again so that the lamps match it from the start.
    setState(state_);
}

void TrafficLight::onDisable() { std::erase(liveLights(), this); }

void TrafficLight::setState(LightState s) {
    state_ = s;
    if (greenLamp) greenLamp->setActive(s == LightState::Green);
    if (yellowLamp) yellowLamp->setActive(s == LightState::Yellow);
    if (redLamp) redLamp->setActive(s == LightState::Red);
}

bool TrafficLight::stops(const WaypointRoute* r, int waypoint) const {
    // Yellow stops a driver just as red does; another route or waypoint is not affected.
    return state_ != LightState::Green && r == route && waypoint == stopWaypoint;
}

}  // namespace eng
