#include "level/screens/pause_menu_manager.h"

#include "ads/ads_manager.h"
#include "analytics/custom_event_script.h"
#include "level/hud_menu_manager.h"
#include "menu/main_menu_manager.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "state/m_constants.h"
#include "state/player_data_controller.h"

namespace {

// The pause mutes everything through the listener; the sound and music switches are the sound
// manager's mixers, which the pause leaves alone.
void restoreSound() { eng::AudioListener::setVolume(1.0f); }

// Takes a pointer to a HudMenuManager member, so one helper switches different HUD parts; a
// missing HUD or an unassigned part is skipped.
void showHud(eng::SceneObject* HudMenuManager::*part, bool on) {
    if (HudMenuManager::instance && HudMenuManager::instance->*part) (HudMenuManager::instance->*part)->setActive(on);
}

void send(const char* name) {
    if (CustomEventScript::instance) CustomEventScript::instance->AddCustomEvent(name, {});
}

void pauseAd() {
    if (!AdsManager::instance) return;
    AdsManager::instance->ShowPauseAd();
    AdsManager::instance->RemoveBanner();
}

}  // namespace

void PauseMenuManager::reflect(eng::Reflect<PauseMenuManager>& r) {
    r.field("giveUpButton", &PauseMenuManager::giveUpButton);
    r.op("ShowAdAfterAlertView", &PauseMenuManager::ShowAdAfterAlertView)
        .op("Resume", &PauseMenuManager::Resume)
        .op("Close", &PauseMenuManager::Close)
        .op("Retry", &PauseMenuManager::Retry)
        .op("Continue", &PauseMenuManager::Continue);
}
TRACTOR_REGISTER(PauseMenuManager);

void PauseMenuManager::onEnable() {
    leaving_ = false;
    const HudMenuManager* hud = HudMenuManager::instance;
    if (giveUpButton) giveUpButton->setActive(!(hud && hud->outcomeDecided()));
    eng::AudioListener::setVolume(0.0f);
    if (AdsManager::instance && AdsManager::instance->isGamePlayAdReadyToShow()) {
        // The level runs on under the notice until the ad comes up.
        showHud(&HudMenuManager::AdvertisementView, true);
        invoke("ShowAdAfterAlertView", kAdNoticeSeconds);
    } else {
        eng::Time::setTimeScale(kPausedTimeScale);
    }
}

void PauseMenuManager::onDisable() {
    // The notice is hidden here only while the delayed step is pending, because that step hides it
    // itself once it runs.
    if (isInvoking("ShowAdAfterAlertView")) {
        cancelInvoke("ShowAdAfterAlertView");
        showHud(&HudMenuManager::AdvertisementView, false);
    }
    eng::Time::setTimeScale(1.0f);
    restoreSound();
}

void PauseMenuManager::ShowAdAfterAlertView() {
    showHud(&HudMenuManager::AdvertisementView, false);
    if (AdsManager::instance) AdsManager::instance->ShowPlacementAd();
    // A full stop, unlike kPausedTimeScale, so both exits must restore the scale before they wait.
    eng::Time::setTimeScale(0.0f);
}

void PauseMenuManager::Resume() {
    if (leaving_) return;
    Close();
    send("PauseResume");
}

void PauseMenuManager::Close() {
    if (leaving_) return;
    object().setActive(false);
    eng::Time::setTimeScale(1.0f);
    restoreSound();
}

void PauseMenuManager::Retry() {
    if (leaving_) return;
    leaving_ = true;
    cancelInvoke("ShowAdAfterAlertView");
    showHud(&HudMenuManager::loading, true);
    eng::Time::setTimeScale(0.0f);
    restoreSound();
    pauseAd();
    send("PauseRetry");
    startRoutine(restartAfterWait());
}

eng::Routine PauseMenuManager::restartAfterWait() {
    co_await eng::waitRealSeconds(kLeaveSeconds);
    eng::Time::setTimeScale(1.0f);
    const PlayerDataController* store = PlayerDataController::Instance;
    std::string scene = store ? MConstants::sceneForEnvironment(store->playerData.CurrentEnvironment) : std::string();
    // Without a progress store (a level started on its own) or with an environment number that
    // names no scene, the level would sit under the loading overlay for ever: restart the scene
    // it is in instead. CurrentLevelNumber is unchanged, so the same level starts again.
    if (scene.empty() && eng::engine().activeScene()) scene = eng::engine().activeScene()->name();
    if (!scene.empty()) eng::engine().loadScene(scene);
}

void PauseMenuManager::Continue() {
    if (leaving_) return;
    leaving_ = true;
    cancelInvoke("ShowAdAfterAlertView");
    showHud(&HudMenuManager::loading, true);
    eng::Time::setTimeScale(0.0f);
    MainMenuManager::isGoToGrage = false;
    startRoutine(leaveAfterWait());
}

eng::Routine PauseMenuManager::leaveAfterWait() {
    co_await eng::waitRealSeconds(kLeaveSeconds);
    eng::Time::setTimeScale(1.0f);
    eng::engine().loadScene("UIScene");
    restoreSound();
    pauseAd();
    send("PauseExit");
}
