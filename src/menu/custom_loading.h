// CustomLoading: a loading overlay of its own, outside the pop-up list, that covers the screen
// for a fixed time (4 s after a mode button, 3 s after back). It loads nothing; it sets the time
// scale to 1 first, so the wait ends even when the game was stopped.
#pragma once

#include "platform/core/reflect.h"

class ModeSelectionMenu;

class CustomLoading : public eng::Component {
    TRACTOR_COMPONENT(CustomLoading)
public:
    ModeSelectionMenu* modeSelection = nullptr;
    int mid = 0;
    /// The overlay that covers the screen.
    eng::SceneObject* overlay = nullptr;

    void OnModeLoading(int id);
    void handleBack();
    void SwitchToLevel();
    void Deactive();
};
