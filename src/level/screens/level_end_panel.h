// LevelEndPanel: the level-end object of the HUD for now (HudMenuManager::gameOverMenu), until
// the full level-end screen with rewards replaces it. When the HUD shows it, it reads the
// outcome flags and says whether the level was won or lost and why, holds the vehicle on its
// handbrake and clears the HUD's reset button and revive offer. Its buttons play the level again
// or go back to the menu scene.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

class LevelEndPanel : public eng::Component {
    TRACTOR_COMPONENT(LevelEndPanel)
public:
    eng::Text* title = nullptr;   ///< "LEVEL COMPLETE!" or "LEVEL FAILED"
    eng::Text* detail = nullptr;  ///< the time taken, or the reason of the loss
    eng::Image* badge = nullptr;  ///< trophy or cross, tinted by the outcome (may be empty)
    eng::Color wonColor{0.24f, 0.72f, 0.30f, 1.0f};
    eng::Color lostColor{0.90f, 0.28f, 0.30f, 1.0f};

    void onEnable() override;

    /// Plays the same level again (reloads the scene).
    void Retry();
    /// Leaves to the menu scene.
    void Menu();
};
