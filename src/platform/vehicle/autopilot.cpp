#include "platform/vehicle/autopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace eng {

namespace {

constexpr float kKmh = 3.6f;
// Sideways acceleration the autopilot allows itself in turns, m/s^2 (a quarter of g: stacked
// crates with friction 0.8 stay put well below this).
constexpr float kLateral = 2.5f;
// Wheelbase used for steering geometry, metres (the tractor's is 2.4).
constexpr float kWheelbase = 2.5f;
constexpr float kMinProgress = 2.0f;  // m/s: never slower than this while driving somewhere
constexpr float kTurnAround = 2.5f;   // m/s with the target behind
// The next target after this one is not known: arrive at it slowly enough to turn anywhere.
constexpr float kArriveSpeed = 12.0f / kKmh;  // m/s at the target
constexpr float kArriveBraking = 1.5f;        // m/s^2 of gentle braking towards it

}  // namespace

void Autopilot::engage(float kmh) {
    engaged_ = true;
    stopped_ = false;
    speed_ = kmh;
}

void Autopilot::disengage() { engaged_ = false; }

void Autopilot::resetToStart() {
    engaged_ = stopped_ = false;
    speed_ = kDefaultSpeed;
    target_ = nullptr;
}
TRACTOR_STATIC_RESET(Autopilot, &Autopilot::resetToStart);

void Autopilot::setTarget(Transform* target) {
    static const bool hooked = [] {
        engine().hooks.sceneUnloading.push_back([](Scene& s) {
            if (target_ && target_->object().scene() == &s) target_ = nullptr;
        });
        return true;
    }();
    (void)hooked;
    target_ = target;
}

DrivingInput Autopilot::drive(const VehicleController& v) {
    if (stopped_ || !target_) return steerTowards(v, v.transform().position(), 0.0f, true);
    const vec3 to = target_->position() - v.transform().position();
    const float dist = std::hypot(to.x, to.z);
    const float arrive = std::sqrt(kArriveSpeed * kArriveSpeed + 2.0f * kArriveBraking * dist) * kKmh;
    return steerTowards(v, target_->position(), std::min(speed_, arrive), false);
}

DrivingInput Autopilot::steerTowards(const VehicleController& v, vec3 point, float kmh, bool stop) {
    DrivingInput in;
    const float speed = v.forwardSpeed();
    if (stop || kmh <= 0.0f) {
        if (speed > 0.3f)
            in.brake = std::clamp(speed * 0.15f, 0.2f, 0.6f);
        else if (speed < -0.3f)
            in.gas = 0.3f;  // gas brakes a reversing vehicle
        else
            in.handbrake = 1.0f;
        return in;
    }
    const vec3 local = v.transform().inverseTransformPoint(point);
    const float alpha = std::atan2(local.x, local.z);  // radians, positive right
    const float dist = std::max(std::hypot(local.x, local.z), 3.0f);

    // Pure pursuit: the wheel angle of the arc through the target point.
    const float wheelAngle = std::atan(2.0f * kWheelbase * std::sin(alpha) / dist);
    const float topSpeed = std::max(1.0f, v.maxSpeed) / kKmh;
    const float share = std::clamp(std::abs(speed) / topSpeed, 0.0f, 1.0f);
    const float lock = v.maxSteerAngle + (v.highSpeedSteerAngle - v.maxSteerAngle) * share;
    in.steer = std::clamp(glm::degrees(wheelAngle) / std::max(lock, 1.0f), -1.0f, 1.0f);

    // Speed: the cruise speed, eased off so the turn stays gentle for the cargo.
    float wanted = kmh / kKmh;
    const float turn = std::tan(std::min(std::abs(wheelAngle), glm::radians(std::max(lock, 1.0f))));
    if (turn > 1e-3f) wanted = std::min(wanted, std::sqrt(kLateral * kWheelbase / turn));
    if (std::abs(alpha) > glm::radians(100.0f)) wanted = std::min(wanted, kTurnAround);
    wanted = std::max(wanted, std::min(kMinProgress, kmh / kKmh));

    const float err = wanted - speed;
    if (err > 0.0f) in.gas = std::clamp(err * 0.6f, 0.0f, 1.0f);
    // Over speed: brake in proportion, firmly enough to hold the speed going down a 10% grade
    // with a full trolley (a light touch only lets it run away before a hairpin).
    else if (err < -0.4f)
        in.brake = std::clamp((-err - 0.4f) * 0.3f, 0.0f, 0.6f);
    return in;
}

}  // namespace eng
