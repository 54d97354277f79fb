/*
 * Shows the saved settings when the pop-up opens and carries each change to the part of the game
 * it affects. Sound, music, control scheme and quality live in the progress store, while the mark
 * that a quality was chosen lives in the settings store. Most handlers act at once, but a quality
 * change passes through ToggleQuality, the DecrementCount routine and then changeQuality, with
 * pendingQualityChanges_ counting the routines still waiting. onDisable uses that count to finish
 * a change that the closing pop-up would cut short.
 */
#include "menu/setting_menu_manger.h"

#include "analytics/custom_event_script.h"
#include "menu/main_menu_manager.h"
#include "menu/menu_event.h"
#include "menu/sc_game_manager.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/core/settings.h"
#include "platform/core/time.h"
#include "platform/os/app_version.h"
#include "platform/render/quality.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/vehicle/control_scheme.h"
#include "replay/ghost_car.h"
#include "state/frame_rate_cap.h"
#include "state/player_data_controller.h"

namespace {

// One control scheme: its name in the analytics event and the two engine switches it sets. Both
// switches false means the on-screen buttons.
struct Scheme {
    const char* name;
    bool tilt;
    bool steeringWheel;
};
// The position in this table is the index passed to ChangeController and stored as
// SelectedControl, so reordering the rows would change the meaning of existing saves.
constexpr Scheme kSchemes[] = {{"Buttons", false, false}, {"Tilt", true, false}, {"Steering", false, true}};

void show(eng::Image* image, const std::vector<eng::Sprite>& looks, bool chosen) {
    // Authored with its two looks; an array missing one leaves the image as it is.
    if (image && looks.size() >= 2) image->sprite = looks[chosen ? 1 : 0];
}

void save() {
    if (PlayerDataController::Instance) PlayerDataController::Instance->Save();
}

}  // namespace

void SettingMenuManger::reflect(eng::Reflect<SettingMenuManger>& r) {
    using S = SettingMenuManger;
    r.field("Tilt", &S::Tilt)
        .field("Steering", &S::Steering)
        .field("buttons", &S::buttons)
        .field("TiltSprite", &S::TiltSprite)
        .field("SteeringSprite", &S::SteeringSprite)
        .field("buttonsSprite", &S::buttonsSprite)
        .field("toggleSound", &S::toggleSound)
        .field("toggleMusic", &S::toggleMusic)
        .field("toggleQuality", &S::toggleQuality)
        .field("toggleGhosts", &S::toggleGhosts)
        .field("qualityDialog", &S::qualityDialog)
        .field("highQualityWarning", &S::highQualityWarning)
        .field("aboutText", &S::aboutText)
        .field("frameRateChoices", &S::frameRateChoices)
        .field("frameRateSprite", &S::frameRateSprite);
    r.op("ToggleSound", &S::ToggleSound)
        .op("ToggleMusic", &S::ToggleMusic)
        .op("ToggleQuality", &S::ToggleQuality)
        .op("ToggleGhosts", &S::ToggleGhosts)
        .op("ChangeController", &S::ChangeController)
        .op("ChangeFrameRate", &S::ChangeFrameRate)
        .op("PrivacyPolicy", &S::PrivacyPolicy)
        .op("changeQuality", &S::changeQuality);
}
TRACTOR_REGISTER(SettingMenuManger);

void SettingMenuManger::onEnable() {
    // The version line and the ghost switch do not depend on the progress store, so they are
    // filled before the check that may return.
    if (aboutText) aboutText->setText("Tractor Cargo " + eng::applicationVersionText());
    if (toggleGhosts) toggleGhosts->setIsOnWithoutNotify(replay::GhostCar::shown());
    PlayerDataController* store = PlayerDataController::Instance;
    if (!store) return;
    const PlayerDataSerializeable& d = store->playerData;
    // Goes through the same handler as a button press, so opening the pop-up also sets the
    // engine's control switches, sends the event and saves.
    ChangeController(d.SelectedControl);
    // Showing the saved state must not run the toggles' handlers (a save, or a quality change a
    // second later when the toggle differed).
    if (toggleSound) toggleSound->setIsOnWithoutNotify(d.isSoundOn);
    if (toggleMusic) toggleMusic->setIsOnWithoutNotify(d.isMusicOn);
    if (toggleQuality) {
        toggleQuality->setIsOnWithoutNotify(d.isHighQuality);
        // The notice belongs to a change in progress; opening the pop-up starts without one.
        if (qualityDialog) qualityDialog->setActive(false);
    }
    // Only marks the saved choice; FrameRateCap::choose() is left to ChangeFrameRate.
    showFrameRate(FrameRateCap::savedChoice());
}

void SettingMenuManger::onDisable() {
    // Closing the pop-up within the notice's second ends its routine: apply the choice now rather
    // than leave the toggle showing a quality that was never set or saved.
    if (pendingQualityChanges_ > 0) changeQuality();
    pendingQualityChanges_ = 0;
}

void SettingMenuManger::ChangeController(int index) {
    PlayerDataController* store = PlayerDataController::Instance;
    // An index outside 0 to 2 would read past kSchemes. It leaves the scheme, the pictures and the
    // stored choice as they are.
    if (index >= 0 && index <= 2) {
        const Scheme& s = kSchemes[index];
        eng::ControlScheme::tilt = s.tilt;
        eng::ControlScheme::steeringWheel = s.steeringWheel;
        if (store) store->playerData.SelectedControl = index;
        show(buttons, buttonsSprite, index == 0);
        show(Tilt, TiltSprite, index == 1);
        show(Steering, SteeringSprite, index == 2);
        if (CustomEventScript::instance)
            CustomEventScript::instance->AddCustomEvent("ChangeController", {{"ControllerType", s.name}});
    }
    save();
}

void SettingMenuManger::ChangeFrameRate(int index) {
    // The highlight moves only if the choice was accepted; otherwise the previous one stays lit.
    if (FrameRateCap::choose(index)) showFrameRate(index);
}

void SettingMenuManger::showFrameRate(int choice) {
    for (size_t i = 0; i < frameRateChoices.size(); ++i)
        show(frameRateChoices[i], frameRateSprite, static_cast<int>(i) == choice);
}

void SettingMenuManger::ToggleSound() {
    PlayerDataController* store = PlayerDataController::Instance;
    if (!store || !toggleSound) return;
    // Copies the toggle's state instead of flipping the stored flag, so the two cannot drift
    // apart. The store must be updated before the refresh below, which takes its values from
    // there.
    store->playerData.isSoundOn = toggleSound->isOn();
    store->Save();
    if (SCGameManager::Instance) SCGameManager::Instance->OnRefreshAudioSettings();
}

void SettingMenuManger::ToggleMusic() {
    PlayerDataController* store = PlayerDataController::Instance;
    if (!store || !toggleMusic) return;
    store->playerData.isMusicOn = toggleMusic->isOn();
    store->Save();
    if (SCGameManager::Instance) SCGameManager::Instance->OnRefreshAudioSettings();
}

void SettingMenuManger::ToggleGhosts() {
    if (toggleGhosts) replay::GhostCar::show(toggleGhosts->isOn());
}

// Each press starts its own routine. With presses at 0 s and 0.4 s the count reaches 2; the first
// routine ends at about 1 s, lowers it to 1 and applies the toggle as it then stands, and the
// second does the same at about 1.4 s, leaving 0.
void SettingMenuManger::ToggleQuality() {
    if (!toggleQuality) return;
    if (qualityDialog) qualityDialog->setActive(true);
    if (highQualityWarning) highQualityWarning->setActive(toggleQuality->isOn());
    ++pendingQualityChanges_;
    startRoutine(DecrementCount());
}

eng::Routine SettingMenuManger::DecrementCount() {
    // The deadline is checked once a frame, so the wait can overrun by up to a frame.
    const double end = eng::Time::realTime() + kQualityNoticeSeconds;
    while (eng::Time::realTime() < end) co_await eng::nextFrame();
    // The count must not go below zero: from -1, the next press would only bring it to 0, and
    // onDisable would take that change for finished.
    if (pendingQualityChanges_ > 0) --pendingQualityChanges_;
    changeQuality();
}

void SettingMenuManger::changeQuality() {
    if (!toggleQuality) return;
    const bool high = toggleQuality->isOn();
    eng::Quality::setLevel(high ? kHighQualityLevel : kLowQualityLevel, true);
    if (qualityDialog) qualityDialog->setActive(false);
    // Without this mark applySavedQuality ignores the stored isHighQuality at the next start.
    eng::settings().setInt(kQualityChosenKey, 1);
    eng::settings().save();
    if (PlayerDataController* store = PlayerDataController::Instance) {
        store->playerData.isHighQuality = high;
        store->Save();
    }
    sendMenuEvent("ChangeQuality", {{"Quality", high ? "High" : "Low"}});
}

void SettingMenuManger::PrivacyPolicy() {
    using Sub = MainMenuManager::SubMenuNames;
    if (MainMenuManager::Instance) MainMenuManager::Instance->showSubMenuFrom(Sub::PRIVACY, Sub::SETTING_MENU);
}

void SettingMenuManger::applySavedQuality(const PlayerDataSerializeable& data) {
    // isHighQuality has a value even before the player has chosen, so the flag alone cannot tell a
    // choice from a default.
    if (eng::settings().getInt(kQualityChosenKey, 0) != 1) return;
    eng::Quality::setLevel(data.isHighQuality ? kHighQualityLevel : kLowQualityLevel, true);
}
