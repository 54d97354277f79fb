// VehicleRighting: free drive's way out of a roll-over. Free drive has no checkpoint to reset
// to, so when the player vehicle has lain tipped over (or stuck on its side) for a moment, the
// HUD's flip button shows; it, or the R key, puts the vehicle back on its wheels where it is,
// facing the way it was heading, with the trolley straightened behind it.
#pragma once

#include "platform/core/component.h"

class VehicleRighting : public eng::Component {
    TRACTOR_COMPONENT(VehicleRighting)
public:
    /// The flip button (authored, may be empty: then only the key rights the vehicle).
    eng::SceneObject* button = nullptr;
    /// Degrees of tilt from upright from which the vehicle counts as tipped over.
    float tipAngle = 50.0f;
    /// Seconds it must lie tipped over before the button shows.
    float tippedSeconds = 1.0f;
    /// Metres the vehicle is lifted when it is put back on its wheels.
    float lift = 1.2f;

    void onFirstFrame() override;
    void onPhysicsStep() override;
    void onFrame() override;

    /// Puts the vehicle upright where it is (the button's operation).
    void RightVehicle();

    /// The vehicle lies tipped over now.
    bool tipped() const;

private:
    float tippedFor_ = 0.0f;
};
