// WrongWayWatch: shows the HUD's wrong-way notice (HudMenuManager::WrongWay) when the player has
// been driving away from the next checkpoint for a few seconds, and takes it away
// (HudMenuManager::RightWay) once the vehicle heads for the checkpoint again, a new checkpoint
// becomes the next one, or the level is over.
#pragma once

#include "platform/core/component.h"

class WrongWayWatch : public eng::Component {
    TRACTOR_COMPONENT(WrongWayWatch)
public:
    /// Seconds of driving away from the next checkpoint before the notice shows.
    float awaySeconds = 3.0f;
    /// m/s the vehicle must move away from the checkpoint to count as driving away.
    float awaySpeed = 1.0f;
    /// Seconds of heading for the checkpoint before the notice goes again.
    float backSeconds = 0.5f;

    void onPhysicsStep() override;

    bool showing() const { return showing_; }

private:
    void show(bool on);

    float away_ = 0.0f;
    float back_ = 0.0f;
    bool showing_ = false;
    const eng::SceneObject* target_ = nullptr;
};
