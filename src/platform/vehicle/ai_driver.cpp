#include "platform/vehicle/ai_driver.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/traffic_light.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/waypoint_route.h"

namespace eng {

namespace {

constexpr float kLightBrakeDistance = 18.0f;  // metres before a stop line where drivers start to stop
constexpr float kLightCommitDistance = 3.0f;  // metres: this close, a driver goes on through
constexpr float kCornerLateral = 3.0f;        // m/s^2 allowed through a corner
constexpr float kCornerBraking = 2.0f;        // m/s^2 of braking before a corner
constexpr float kAimSeconds = 0.8f;           // the aim point runs this far ahead at the current speed
constexpr float kLookSeconds = 1.5f;          // seconds of travel looked ahead for vehicles in the way
constexpr float kLaneHalfWidth = 2.5f;        // metres either side of its line where a vehicle is in the way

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
TRACTOR_REGISTER(AIDriver);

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
    vehicle_->externalController = true;  // again each step: another driver may have let go
    vehicle_->setInput(decide());
}

DrivingInput AIDriver::decide() {
    if (halted || !route || route->count() == 0 || currentWaypoint < 0)
        return Autopilot::steerTowards(*vehicle_, vec3(0.0f), 0.0f, true);
    auto flat = [](vec3 v) { return vec3(v.x, 0.0f, v.z); };
    const vec3 pos = flat(vehicle_->transform().position());
    const int n = route->count();
    const bool hasPrevious = route->loop || currentWaypoint > 0;

    // The leg being driven: from the previous waypoint (or where the vehicle is) to the current.
    vec3 a = hasPrevious ? flat(route->point(currentWaypoint - 1 + (currentWaypoint == 0 ? n : 0))) : pos;
    vec3 b = flat(route->point(currentWaypoint));
    vec3 leg = b - a;
    float along = glm::dot(pos - a, leg) / std::max(glm::dot(leg, leg), 1e-4f);
    if (along >= 1.0f || glm::distance(pos, b) < waypointRadius) {
        currentWaypoint = route->next(currentWaypoint);
        if (currentWaypoint < 0) return Autopilot::steerTowards(*vehicle_, pos, 0.0f, true);  // end of the route
        a = b;
        b = flat(route->point(currentWaypoint));
        leg = b - a;
        along = glm::dot(pos - a, leg) / std::max(glm::dot(leg, leg), 1e-4f);
    }

    // Aim at the point of the route a speed-dependent distance ahead of the vehicle's place on it.
    const float reach = std::max(lookAhead, std::abs(vehicle_->forwardSpeed()) * kAimSeconds);
    const vec3 onLeg = a + leg * std::clamp(along, 0.0f, 1.0f);
    const float legLeft = glm::distance(onLeg, b);
    const int after = route->next(currentWaypoint);
    vec3 aim = onLeg + (legLeft > 1e-3f ? (b - onLeg) / legLeft : vec3(0.0f)) * std::min(reach, legLeft);
    float kmh = cruiseSpeed;
    if (after >= 0) {
        const vec3 out = flat(route->point(after)) - b;
        const float outLen = glm::length(out);
        if (outLen > 1e-3f && reach > legLeft) aim = b + out / outLen * std::min(reach - legLeft, outLen);
        // Slow down before a sharp corner: round it on an arc about as wide as the aim distance.
        if (outLen > 1e-3f && glm::length(leg) > 1e-3f) {
            const float turn = std::acos(std::clamp(glm::dot(glm::normalize(leg), out / outLen), -1.0f, 1.0f));
            if (turn > 0.05f) {
                const float radius = std::max(reach, 2.0f) / std::tan(turn * 0.5f);
                const float corner = std::sqrt(kCornerLateral * radius);
                const float approach = std::sqrt(corner * corner + 2.0f * kCornerBraking * legLeft);
                kmh = std::min(kmh, approach * 3.6f);
            }
        }
    }
    const float blocked = blockedAhead();
    bool stop = blocked >= 0.0f;
    const float toStop = glm::distance(pos, b);
    if (!stop && toStop < kLightBrakeDistance && toStop > kLightCommitDistance)
        for (const TrafficLight* light : TrafficLight::all())
            if (light->stops(route, currentWaypoint)) stop = true;
    DrivingInput in =
        Autopilot::steerTowards(*vehicle_, aim + vec3(0.0f, vehicle_->transform().position().y, 0.0f), kmh, stop);
    // Something close in the way: brake hard rather than gently.
    const float v = vehicle_->forwardSpeed();
    if (blocked >= 0.0f && v > 0.5f && blocked < followDistance * 0.5f + v * kLookSeconds) in.brake = 1.0f;
    return in;
}

float AIDriver::blockedAhead() const {
    const Transform& t = vehicle_->transform();
    const vec3 pos = t.position(), fwd = t.forward(), right = t.right();
    // More room ahead the faster it goes: kLookSeconds of travel on top of the follow distance.
    const float reach = followDistance + std::max(0.0f, vehicle_->forwardSpeed()) * kLookSeconds;
    float nearest = -1.0f;
    auto check = [&](vec3 p) {
        const vec3 d = p - pos;
        const float ahead = glm::dot(d, fwd);
        if (ahead > 0.5f && ahead < reach && std::abs(glm::dot(d, right)) < kLaneHalfWidth &&
            (nearest < 0.0f || ahead < nearest))
            nearest = ahead;
    };
    for (const VehicleController* other : VehicleController::all()) {
        if (other == vehicle_) continue;
        const vec3 p = other->transform().position();
        const Rigidbody* body = other->body();
        const vec3 v = body ? body->velocity() : vec3(0.0f);
        // Where it is and where it will be over the next moments (a vehicle about to cross
        // counts), and the trailer it pulls.
        check(p);
        for (float s = kLookSeconds / 3.0f; s <= kLookSeconds + 1e-3f; s += kLookSeconds / 3.0f) check(p + v * s);
        if (const Trailer* trailer = other->trailer()) check(trailer->transform().position());
    }
    return nearest;
}

}  // namespace eng
