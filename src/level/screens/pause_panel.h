// PausePanel: the HUD's pause panel for now (VehicleSceneManager::PauseMenu shows it), until the
// full pause screen replaces it. Its resume button hides it again.
#pragma once

#include "platform/core/component.h"

class PausePanel : public eng::Component {
    TRACTOR_COMPONENT(PausePanel)
public:
    /// Hides the panel and goes on playing.
    void Resume();
};
