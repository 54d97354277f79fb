// HudMenuManager: the gameplay HUD and the one place that ends a level (GameOver, GameComplete,
// GiveUp). It offers and performs the revive after a rewarded ad, freezes the vehicle and shows
// the HUD's notices and pop-ups.
//
// GameOver acts once per level: every later call does nothing until a revive clears
// MConstants::isGameOver again. A crate that falls off ends the level the same way, after the
// camera has shown it for a moment under a banner.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/signal.h"

namespace eng {
class AudioSource;
class Text;
}  // namespace eng

class HudMenuManager : public eng::Component {
    TRACTOR_COMPONENT(HudMenuManager)
public:
    static HudMenuManager* instance;

    /// The level-end screen; activating it runs that screen.
    eng::SceneObject* gameOverMenu = nullptr;
    eng::SceneObject* wrongWay = nullptr;
    /// The wrong-way notice's text (may be empty): WrongWay() and MissedGate() say which it is.
    eng::Text* wrongWayText = nullptr;
    eng::SceneObject* LapCompleteGo = nullptr;
    std::vector<eng::Text*> lapText;
    std::vector<eng::Text*> posText;
    /// Shown while the vehicle stands in the armed finish zone; hidden by GameComplete.
    eng::SceneObject* parkingProgress = nullptr;
    /// Holds the passenger pick-up progress image.
    eng::SceneObject* pickProgress = nullptr;
    /// Offer to revive by watching a rewarded ad.
    eng::SceneObject* RevivePopup = nullptr;
    eng::SceneObject* loading = nullptr;
    eng::SceneObject* blackImage = nullptr;
    /// Celebration shown by GameComplete (may be empty).
    eng::SceneObject* fireWorks = nullptr;
    eng::SceneObject* ResetBtn = nullptr;
    /// Hint shown while the orbit camera is on in levels 1 to 5.
    eng::SceneObject* CameraTutorial = nullptr;
    /// "A crate fell off!", shown while the camera watches the crate (may be empty).
    eng::SceneObject* crateFellBanner = nullptr;
    /// Seconds the fallen crate is shown before the level ends.
    float crateShownSeconds = 1.6f;
    eng::SceneObject* AdvertisementView = nullptr;
    /// The player has been revived in this scene; falling crates then no longer end the level.
    bool revive = false;
    /// The finish has been reached (GameComplete ran): the vehicle is braked to a stop and
    /// frozen once it stands, and a crate that falls meanwhile does not turn the win into a loss.
    bool finishReached = false;
    /// Crates still on the trolley when the finish was reached (the load as it was delivered,
    /// before that stop could throw any), or -1 before.
    int finishCrates = -1;
    std::vector<eng::AudioSource*> audioSources;

    /// The level has ended (won or lost; a fallen crate on show, the revive offer, the level-end
    /// screen) and has not been revived. Parking in an armed finish stops the clock but is not an
    /// end: the player may still drive off.
    bool levelOver() const { return over_; }
    /// The outcome can no longer change: the finish is reached, or the level is over.
    bool outcomeDecided() const { return over_ || finishReached; }

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onFirstFrame() override;
    void onApplicationPause(bool paused) override;
    void onDestroy() override;

    void updatePos(int pos);
    void GameOver();
    void GameComplete();
    /// Ends the level as lost; nothing once the outcome is decided (the finish reached, or over).
    void GiveUp();
    /// A crate landed at `at`: the level is lost; the banner shows and the camera watches the
    /// crate, then the level ends (ShowCrateFellOutcome). Nothing once the level is over.
    void CrateFell(eng::vec3 at);
    void ShowCrateFellOutcome();
    void FreezVehicle();
    void WrongWay();
    /// The wrong-way notice for a player who drove past the next gate beside it: go back.
    void MissedGate();
    void RightWay();
    void LapComplete();
    void LapCompleteRemove();
    /// The revive offer's button: asks the ad facade for a rewarded ad.
    void VedioAddRevive();
    /// The rewarded ad was watched to the end.
    void Revive();
    /// The rewarded ad was not completed (or the player declined).
    void GameOverByNoRevive();
    void StopAudio();

private:
    /// The revive offer, or the level-end screen.
    void conclude();
    /// The revive's rewarded ad ended: watched to the end, or not.
    void reviveAdEnded(bool watched);
    eng::Subscription reviveOutcome_, viewChanged_;
    bool over_ = false;
    int freezeWaits_ = 0;  // FreezVehicle's looks at a vehicle still rolling
};
