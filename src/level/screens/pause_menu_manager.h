// PauseMenuManager: the level's pause screen, over the frozen scene. Showing it mutes the sound
// and nearly stops time (0.001), or, when a full-screen ad is ready, shows the HUD's ad notice
// for 0.4 s while the level runs on, then the ad, and stops time. Its buttons resume, restart the
// level or leave to the menu scene (both after 2 s under the loading overlay, with the level
// stopped at once: nothing may happen to it behind the overlay), each once. GIVE UP is offered
// only while the outcome is open: not once the finish is reached or the level is over.
//
// Closing the screen cancels an ad still pending from its 0.4 s notice: delayed calls run on
// inactive objects here, and a late one would stop time with no pause screen up.
#pragma once

#include "platform/core/component.h"
#include "platform/core/routine.h"

class PauseMenuManager : public eng::Component {
    TRACTOR_COMPONENT(PauseMenuManager)
public:
    /// The GIVE UP button (authored, may be empty).
    eng::SceneObject* giveUpButton = nullptr;

    static constexpr float kPausedTimeScale = 0.001f;
    static constexpr float kAdNoticeSeconds = 0.4f;
    static constexpr float kLeaveSeconds = 2.0f;

    void onEnable() override;
    void onDisable() override;

    /// The delayed step after the ad notice: shows the ad and stops time.
    void ShowAdAfterAlertView();
    /// Hides the screen and goes on playing.
    void Resume();
    /// Closes the screen as Resume does but reports nothing: GIVE UP uses it before the HUD
    /// ends the level, so a give-up is not counted as a resume.
    void Close();
    /// Restarts the level after 2 seconds of real time.
    void Retry();
    /// Leaves to the menu scene after 2 seconds of real time.
    void Continue();

private:
    eng::Routine restartAfterWait();
    eng::Routine leaveAfterWait();
    bool leaving_ = false;
};
