// CustomSkidMarks: lays skid marks under the wheel on its object (or the wheel it is a part of). A mark is laid each
// physics step while the wheel touches the ground and slips (forward or sideways) by more than startSlipValue; its
// darkness follows the measured slip, and consecutive marks join into one strip until the wheel grips again or leaves
// the ground.
#pragma once

#include "platform/core/component.h"

namespace eng {
class SkidMarks;
class WheelCollider;
}  // namespace eng

class CustomSkidMarks : public eng::Component {
    TRACTOR_COMPONENT(CustomSkidMarks)
public:
    /// Slip (0 gripping .. 1 sliding) above which the wheel leaves a mark.
    float startSlipValue = 0.25f;
    /// The scene's skid-mark manager, found on the first frame.
    eng::SkidMarks* skidmarks = nullptr;
    /// Index of the last mark laid (-1: the next mark starts a new strip).
    int lastSkidmark = 0;
    /// The wheel on this object or among its parents, found on the first frame.
    eng::WheelCollider* wheelCollider = nullptr;
    /// Sideways slip of this step (absolute).
    float wheelSlipAmountSideways = 0.0f;
    /// Forward slip of this step (absolute).
    float wheelSlipAmountForward = 0.0f;

    /// Height above the ground the marks are laid at, metres, so they do not flicker into it.
    static constexpr float kLift = 0.02f;

    void onFirstFrame() override;
    void onPhysicsStep() override;
};
