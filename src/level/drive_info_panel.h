// DriveInfoPanel: the HUD's read-out of the drive: the speed of the player vehicle, the crates
// still on the trolley out of the load, and a short warning when the load shifts (a crate slides
// across the bed or starts to tip), so the player sees why crates fall before they do.
#pragma once

#include "platform/core/component.h"

namespace eng {
class Text;
}

class DriveInfoPanel : public eng::Component {
    TRACTOR_COMPONENT(DriveInfoPanel)
public:
    /// Shows the speed in km/h (authored).
    eng::Text* speedText = nullptr;
    /// Shows "left / load" (authored).
    eng::Text* cratesText = nullptr;
    /// The crate counter's panel, shown only while there is a load (authored, may be empty).
    eng::SceneObject* cratesPanel = nullptr;
    /// The load-shift warning (authored, may be empty).
    eng::SceneObject* shiftWarning = nullptr;
    /// m/s: a crate moving across the bed faster than this slides.
    float slideSpeed = 0.3f;
    /// rad/s: a crate turning against the bed faster than this tips.
    float tipSpeed = 0.8f;
    /// Seconds the warning stays after the last shift.
    float warningTime = 1.5f;
    /// Seconds after a load is placed during which its crates settle without a warning.
    float settleTime = 1.5f;

    void onFirstFrame() override;
    void onPhysicsStep() override;
    void onFrame() override;

    /// Crates of the current load that have not touched the ground or water.
    static int cratesLeft();
    /// The crate of the load moving most against the trolley bed now, as the larger of its
    /// sliding speed / slideSpeed and its tipping speed / tipSpeed (1 or more: the load shifts).
    float shift() const;

private:
    double warnUntil_ = -1.0;
    double settleUntil_ = -1.0;
    size_t load_ = 0;   // crates of the load being carried
    size_t known_ = 0;  // crates registered at the last step
    int shownSpeed_ = -1;
    int shownLeft_ = -1, shownLoad_ = -1;
};
