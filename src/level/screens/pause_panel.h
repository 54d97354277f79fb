// PausePanel: the HUD's pause panel for now (VehicleSceneManager::PauseMenu shows it), until the
// full pause screen replaces it. While it is up the level runs a thousand times slower, as the
// full pause screen has it; its resume button hides it and the level goes on at normal speed.
#pragma once

#include "platform/core/component.h"

class PausePanel : public eng::Component {
    TRACTOR_COMPONENT(PausePanel)
public:
    /// Time scale while paused: not 0, so delayed calls and routines keep their order.
    static constexpr float kPausedTimeScale = 0.001f;

    void onEnable() override;
    void onDisable() override;

    /// Hides the panel and goes on playing.
    void Resume();
};
