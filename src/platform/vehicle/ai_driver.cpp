#include "platform/vehicle/ai_driver.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/traffic_light.h"
#include "platform/vehicle/waypoint_route.h"

namespace eng {

namespace {

constexpr float kLightBrakeDistance = 18.0f;  // metres before a stop line where drivers start to stop
constexpr float kLightCommitDistance = 3.0f;  // metres: this close, a driver goes on through

}  // namespace

void AIDriver::reflect(Reflect<AIDriver>& r) {
    r.field("route", &AIDriver::route)
        .field("cruiseSpeed", &AIDriver::cruiseSpeed)
        .field("waypointRadius", &AIDriver::waypointRadius)
        .field("lookAhead", &AIDriver::lookAhead)
        .field("followDistance", &AIDriver::followDistance)
        .field("currentWaypoint", &AIDriver::currentWaypoint)
        .field("halted", &AIDriver::halted);
    r.op("setRoute", &AIDriver::setRoute);
}
TRACTOR_REGISTER(AIDriver)

void AIDriver::onCreate() {
    vehicle_ = object().getInParent<VehicleController>();
    if (!vehicle_) logWarning("AIDriver on '" + object().path() + "' finds no VehicleController");
}

void AIDriver::onEnable() {
    if (vehicle_) vehicle_->externalController = true;
}

void AIDriver::onDisable() {
    // Let go: the vehicle rolls to a stop on its own resistance and then holds.
    if (vehicle_) {
        vehicle_->setInput({});
        vehicle_->externalController = false;
    }
}

void AIDriver::onFirstFrame() {
    if (route && vehicle_ && currentWaypoint == 0) setRoute(route);
}

void AIDriver::setRoute(WaypointRoute* r) {
    route = r;
    if (!route || route->count() == 0 || !vehicle_) return;
    // Start from the nearest waypoint, or the one after it when that one lies behind.
    const Transform& t = vehicle_->transform();
    int i = route->nearest(t.position());
    if (glm::dot(route->point(i) - t.position(), t.forward()) < 0.0f && route->next(i) >= 0) i = route->next(i);
    currentWaypoint = i;
}

void AIDriver::onPhysicsStep() {
    if (!vehicle_) return;
    vehicle_->setInput(decide());
}

DrivingInput AIDriver::decide() {
    if (halted || !route || route->count() == 0 || currentWaypoint < 0)
        return Autopilot::steerTowards(*vehicle_, vec3(0.0f), 0.0f, true);
    const vec3 pos = vehicle_->transform().position();
    vec3 wp = route->point(currentWaypoint);
    if (glm::distance(pos, wp) < waypointRadius) {
        currentWaypoint = route->next(currentWaypoint);
        if (currentWaypoint < 0) return Autopilot::steerTowards(*vehicle_, pos, 0.0f, true);  // end of the route
        wp = route->point(currentWaypoint);
    }
    // Aim a little past the waypoint, towards the one after it, for smoother corners.
    vec3 aim = wp;
    if (const int n = route->next(currentWaypoint); n >= 0 && lookAhead > 0.0f) {
        const vec3 d = route->point(n) - wp;
        if (glm::length(d) > 1e-3f) aim += glm::normalize(d) * std::min(lookAhead, glm::length(d));
    }
    bool stop = blockedAhead();
    const float toStop = glm::distance(pos, wp);
    if (!stop && toStop < kLightBrakeDistance && toStop > kLightCommitDistance)
        for (const TrafficLight* light : TrafficLight::all())
            if (light->stops(route, currentWaypoint)) stop = true;
    return Autopilot::steerTowards(*vehicle_, aim, cruiseSpeed, stop);
}

bool AIDriver::blockedAhead() const {
    const Transform& t = vehicle_->transform();
    const vec3 pos = t.position(), fwd = t.forward(), right = t.right();
    for (const VehicleController* other : VehicleController::all()) {
        if (other == vehicle_) continue;
        const vec3 d = other->transform().position() - pos;
        const float ahead = glm::dot(d, fwd);
        if (ahead > 0.5f && ahead < followDistance && std::abs(glm::dot(d, right)) < 2.5f) return true;
    }
    return false;
}

}  // namespace eng
