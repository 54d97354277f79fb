/*
 * Turns the ground contact of one wheel into skid marks. The first frame looks up the wheel and
 * the scene's mark manager; each physics step then reads the contact, stores both slips and either
 * adds a mark or breaks the strip. lastSkidmark carries the strip from one step to the next.
 */
#include "level/custom_skid_marks.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/physics/wheel_collider.h"
#include "platform/vehicle/skid_marks.h"

void CustomSkidMarks::reflect(eng::Reflect<CustomSkidMarks>& r) {
    r.field("startSlipValue", &CustomSkidMarks::startSlipValue)
        .field("skidmarks", &CustomSkidMarks::skidmarks)
        .field("lastSkidmark", &CustomSkidMarks::lastSkidmark)
        .field("wheelCollider", &CustomSkidMarks::wheelCollider)
        .field("wheelSlipAmountSideways", &CustomSkidMarks::wheelSlipAmountSideways)
        .field("wheelSlipAmountForward", &CustomSkidMarks::wheelSlipAmountForward);
}
TRACTOR_REGISTER(CustomSkidMarks);

void CustomSkidMarks::onFirstFrame() {
    // The wheel on this object, or the one it is a part of.
    wheelCollider = object().getInParent<eng::WheelCollider>();
    if (!wheelCollider) eng::logWarning("CustomSkidMarks on '" + object().path() + "' belongs to no wheel");
    skidmarks = eng::findObjectOfType<eng::SkidMarks>();
    if (!skidmarks)
        eng::logInfo("CustomSkidMarks on '" + object().path() +
                     "': the scene has no skid-mark manager, so this wheel draws no skid marks");
    lastSkidmark = -1;
}

void CustomSkidMarks::onPhysicsStep() {
    if (!skidmarks || !wheelCollider) return;
    eng::WheelHit hit;
    if (!wheelCollider->getGroundHit(hit)) {
        wheelSlipAmountForward = wheelSlipAmountSideways = 0.0f;
        lastSkidmark = -1;  // in the air: the strip ends here
        return;
    }
    wheelSlipAmountSideways = std::abs(hit.sidewaysSlip);
    wheelSlipAmountForward = std::abs(hit.forwardSlip);
    // The larger slip decides: at the default 0.25, slips of 0.1 and 0.3 leave a mark, while 0.25
    // and 0.1 do not.
    if (std::max(wheelSlipAmountForward, wheelSlipAmountSideways) <= startSlipValue) {
        lastSkidmark = -1;  // gripping again
        return;
    }
    // Forward 0.5 and sideways 0.4 give 0.2 + 0.2 = 0.4; sums above 1 are capped.
    const float intensity = std::clamp(wheelSlipAmountForward / 2.5f + wheelSlipAmountSideways * 0.5f, 0.0f, 1.0f);
    // The previous index goes in so the new mark joins it, and the returned one is kept for the
    // next step.
    lastSkidmark = skidmarks->addMark(hit.point + hit.normal * kLift, hit.normal, intensity, lastSkidmark);
}
