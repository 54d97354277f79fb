// HudMenuManager: the gameplay HUD and the one place that ends a level (GameOver, GameComplete,
// GiveUp). It offers and performs the revive after a rewarded ad, freezes the vehicle and shows
// the HUD's notices and pop-ups.
//
// GameOver acts once per level: every later call does nothing until a revive clears
// MConstants::isGameOver again.
#pragma once

#include <vector>

#include "platform/core/component.h"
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
    /// Hint shown when the orbit camera is switched on in levels 1 to 5.
    eng::SceneObject* CameraTutorial = nullptr;
    eng::SceneObject* AdvertisementView = nullptr;
    /// The player has been revived in this scene; falling crates then no longer end the level.
    bool revive = false;
    /// The finish has been reached (GameComplete ran): the vehicle is frozen a second later,
    /// and the crates that this stop throws off must not turn the win into a loss.
    bool finishReached = false;
    /// Crates still on the trolley when the finish was reached (the load as it was delivered,
    /// before that stop could throw any), or -1 before.
    int finishCrates = -1;
    std::vector<eng::AudioSource*> audioSources;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onFirstFrame() override;
    void onApplicationPause(bool paused) override;
    void onDestroy() override;

    void updatePos(int pos);
    void GameOver();
    void GameComplete();
    void GiveUp();
    void FreezVehicle();
    void WrongWay();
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
    /// The revive's rewarded ad ended: watched to the end, or not.
    void reviveAdEnded(bool watched);
    eng::Subscription reviveOutcome_, orbitEnabled_;
};
