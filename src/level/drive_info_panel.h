// DriveInfoPanel: the HUD's read-out of the drive: the speed of the player vehicle (with an R
// while it reverses), the crates
// still on the trolley out of the load, the gold the coins of this drive have paid, and a short
// warning when the load shifts (a crate slides across the bed or starts to tip), so the player
// sees why crates fall before they do.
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
    /// Shown while the vehicle moves backwards (authored, may be empty).
    eng::SceneObject* reverseMark = nullptr;
    /// Shows "left / load" (authored).
    eng::Text* cratesText = nullptr;
    /// The crate counter's panel, shown only while there is a load (authored, may be empty).
    eng::SceneObject* cratesPanel = nullptr;
    /// The load-shift warning (authored, may be empty).
    eng::SceneObject* shiftWarning = nullptr;
    /// Shows "+gold" paid by the coins collected in this drive (authored, may be empty).
    eng::Text* coinsText = nullptr;
    /// The coin counter's panel, shown from the first coin on; with no load on the trolley it
    /// takes the crate counter's place (authored, may be empty).
    eng::SceneObject* coinsPanel = nullptr;
    /// m/s: a crate moving across the bed faster than this slides.
    float slideSpeed = 0.3f;
    /// rad/s: a crate turning against the bed faster than this tips.
    float tipSpeed = 0.8f;
    /// Seconds the warning stays after the last shift.
    float warningTime = 1.5f;
    /// Seconds after a load is placed during which its crates settle without a warning.
    float settleTime = 1.5f;

    /// The panel of the scene in play, or none.
    static DriveInfoPanel* instance;

    void onCreate() override;
    void onDestroy() override;
    void onFirstFrame() override;
    void onPhysicsStep() override;
    void onFrame() override;

    /// Crates of the current load that have not touched the ground or water.
    static int cratesLeft();
    /// The crate of the load moving most against the trolley bed now, as the larger of its
    /// sliding speed / slideSpeed and its tipping speed / tipSpeed (1 or more: the load shifts).
    float shift() const;
    /// A coin of this drive paid `gold`.
    void coinCollected(int gold);
    /// Gold the coins of this drive have paid, and how many coins they were.
    int coinGold() const { return coinGold_; }
    int coinsCollected() const { return coins_; }
    /// Crates of the current load: those on the trolley and those fallen off it.
    static int cratesLoaded();

private:
    double warnUntil_ = -1.0;
    double settleUntil_ = -1.0;
    size_t load_ = 0;   // crates of the load being carried
    size_t known_ = 0;  // crates registered at the last step
    int shownSpeed_ = -1;
    int shownLeft_ = -1, shownLoad_ = -1;
    int coinGold_ = 0;
    int coins_ = 0;
    int shownCoins_ = -1;
    // The coin panel's authored place, and the crate panel's, which it takes without a load.
    eng::vec2 coinsSlot_{0.0f}, cratesSlot_{0.0f};
};
