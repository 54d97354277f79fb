// WrongWayWatch: shows the HUD's wrong-way notice (HudMenuManager::WrongWay) when the player has
// been driving away from the next checkpoint for a few seconds, and takes it away
// (HudMenuManager::RightWay) once the vehicle heads for the checkpoint again, a new checkpoint
// becomes the next one, or the level is over. A player who drove on past the next checkpoint,
// beside it instead of through it, is further along the way from the last checkpoint passed (the
// reset point) than the next one is: the notice then says so (HudMenuManager::MissedGate), and
// sooner, since going on is no way forward there.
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
    /// Seconds of driving away from a checkpoint passed beside it before the notice shows.
    float missedSeconds = 1.5f;
    /// Metres past the checkpoint (along the way to it) that count as having passed it.
    float passedMargin = 3.0f;

    void onPhysicsStep() override;

    bool showing() const { return showing_; }
    /// The notice shown says the checkpoint was missed.
    bool showingMissed() const { return showing_ && missed_; }

private:
    void show(bool on, bool missed = false);
    bool passedBeside(const eng::SceneObject& target, eng::vec3 at) const;

    float away_ = 0.0f;
    float back_ = 0.0f;
    bool showing_ = false;
    bool missed_ = false;
    const eng::SceneObject* target_ = nullptr;
};
