// ModeSelectionMenu: the game-mode choice. Free drive goes straight to the garage, the level
// series and the mountain series to the level list. Entering it is one of the menu's moments
// for a full-screen ad, announced by the viewing-ad pop-up for half a second; never over another
// pop-up (the rank-up reward opens with the mode menu after the last level), and the ad's step
// closes only its own notice.
#pragma once

#include "platform/core/reflect.h"

class ModeSelectionMenu : public eng::Component {
    TRACTOR_COMPONENT(ModeSelectionMenu)
public:
    /// Information about the mode that stays locked until level 6.
    eng::SceneObject* endlessModeInfo = nullptr;
    /// Covers that mode's button until level 6 is reached in either series.
    eng::SceneObject* lockOverlay = nullptr;

    void onEnable() override;
    void SelectMode(int id);
    void LoadLevel(int id);
    void showAd();
    void showEndlessLockInfo();
    void hideEndlessLockInfo();
    /// Closes the lock information if it is open (Escape, B); false when it was not.
    bool closeLockInfo();
};
