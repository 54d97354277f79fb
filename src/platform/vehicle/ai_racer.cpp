/*
 * Adds a start stamp and a race-over stop to the route driver: while the flag is set, each
 * decision skips route following and brakes to a standstill.
 */
#include "platform/vehicle/ai_racer.h"

#include "platform/core/time.h"
#include "platform/vehicle/autopilot.h"

namespace eng {

void AIRacer::reflect(Reflect<AIRacer>& r) {
    r.base<AIDriver>();
    r.field("lap", &AIRacer::lap)
        .field("startTime", &AIRacer::startTime)
        .field("endTime", &AIRacer::endTime)
        .field("inBrakeZone", &AIRacer::inBrakeZone);
    r.op("enterBrakeZone", &AIRacer::enterBrakeZone);
}
TRACTOR_REGISTER(AIRacer);

void AIRacer::onEnable() {
    AIDriver::onEnable();
    // Zero counts as not yet stamped, so enabling it again later keeps the first time.
    if (startTime == 0.0f) startTime = static_cast<float>(Time::time());
}

void AIRacer::enterBrakeZone() { inBrakeZone = true; }

DrivingInput AIRacer::decide() {
    if (inBrakeZone && vehicle_) return Autopilot::steerTowards(*vehicle_, vec3(0.0f), 0.0f, true);
    return AIDriver::decide();
}

}  // namespace eng
