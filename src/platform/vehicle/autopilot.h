// Autopilot: drives the player vehicle towards a target at a given speed, through the same
// input channel as the on-screen controls (so the controls must be present and enabled, as for
// a player). It slows for turns so the cargo stays on board, and stops when told to or when it
// has no target. Used by tests, the console ("autopilot on [KMH]", "autopilot off") and the
// headless demo; the game feeds it the checkpoint guidance target.
#pragma once

#include "platform/vehicle/vehicle_controller.h"

namespace eng {

class Transform;

class Autopilot {
public:
    /// Default cruise speed, km/h.
    static constexpr float kDefaultSpeed = 25.0f;

    /// Switches the autopilot on, cruising at `kmh`.
    static void engage(float kmh = kDefaultSpeed);
    static void disengage();
    /// As a fresh process has it: off, no target, the default speed.
    static void resetToStart();
    static bool engaged() { return engaged_; }
    static void setSpeed(float kmh) { speed_ = kmh; }
    static float speed() { return speed_; }
    /// The transform driven towards; cleared when its scene unloads. None stops the vehicle.
    static void setTarget(Transform* target);
    static Transform* target() { return target_; }
    /// Brakes to a standstill and holds there until told to go again.
    static void stop(bool on) { stopped_ = on; }
    static bool stopped() { return stopped_; }

    /// The input that drives `v` towards the target (the controls call this each step).
    static DrivingInput drive(const VehicleController& v);
    /// Steering and pedals that take `v` towards `point` at `kmh`, easing off for turns; shared
    /// with the AI drivers. `stop` brakes to a standstill.
    static DrivingInput steerTowards(const VehicleController& v, vec3 point, float kmh, bool stop);

private:
    static inline bool engaged_ = false;
    static inline bool stopped_ = false;
    static inline float speed_ = kDefaultSpeed;
    static inline Transform* target_ = nullptr;
};

}  // namespace eng
