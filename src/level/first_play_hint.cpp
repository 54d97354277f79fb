/*
 * Shows driving help during the first level of two series until that level is won. The settings
 * key found on the first frame drives it all: while key_ is empty, onFrame does nothing. Otherwise
 * each frame checks for the win, then for play being under way, and last for the time left. The
 * win is read from the HUD manager and stored at once.
 */
#include "level/first_play_hint.h"

#include "level/hud_menu_manager.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/core/settings.h"
#include "platform/core/time.h"
#include "platform/ui/text.h"
#include "platform/vehicle/control_scheme.h"
#include "platform/vehicle/driving_controls.h"
#include "state/m_constants.h"

void FirstPlayHint::reflect(eng::Reflect<FirstPlayHint>& r) {
    r.field("hint", &FirstPlayHint::hint)
        .field("controlsText", &FirstPlayHint::controlsText)
        .field("turnsText", &FirstPlayHint::turnsText)
        .field("showSeconds", &FirstPlayHint::showSeconds);
}
TRACTOR_REGISTER(FirstPlayHint);

std::string FirstPlayHint::controlsFor(eng::InputSource source) {
    switch (source) {
        case eng::InputSource::Keys:
            return "Drive: UP or W    Brake, reverse: DOWN or S    Steer: LEFT, RIGHT or A, D";
        case eng::InputSource::Pad:
            return "Drive: right trigger    Brake, reverse: left trigger    Steer: left stick";
        case eng::InputSource::Screen:
            break;
    }
    // Tilt is tested first, so it decides the wording even when the wheel is switched on too.
    const char* steer = eng::ControlScheme::tilt            ? "tilt the device to steer"
                        : eng::ControlScheme::steeringWheel ? "turn the wheel to steer"
                                                            : "the arrows steer";
    return std::string("Hold GAS to drive, BRAKE to slow down or reverse; ") + steer;
}

std::string FirstPlayHint::keyInPlay() {
    if (MConstants::CurrentLevelNumber != 1) return {};
    if (MConstants::CurrentGameMode == MConstants::GAME_MODES::LEVEL) return kTownKey;
    if (MConstants::CurrentGameMode == MConstants::GAME_MODES::MOUNTAIN_LEVELS) return kMountainKey;
    return {};
}

void FirstPlayHint::onFirstFrame() {
    key_ = keyInPlay();
    if (!key_.empty() && eng::settings().getInt(key_, 0) != 0) key_.clear();  // won before
    if (turnsText) turnsText->text = kTurnsText;
    show(false);
}

// Follows the level each frame: a win ends the hint for good, a stop in play only hides it.
void FirstPlayHint::onFrame() {
    if (key_.empty()) return;
    const HudMenuManager* hud = HudMenuManager::instance;
    // Both are needed: GameComplete also sets finishReached when a pick-up level is lost for want
    // of its passenger.
    if (hud && hud->finishReached && MConstants::isPlayerWin) {
        // The first win: from now on this level starts without the hint.
        eng::settings().setInt(key_, 1);
        eng::settings().save();
        key_.clear();
        show(false);
        return;
    }
    if (!MConstants::isGameStarted || MConstants::isGameOver) {
        show(false);
        return;
    }
    const double now = eng::Time::time();
    // Set once, on the first frame in play, and kept through a revive. With 15 seconds to show, a
    // start at 20 hides the hint from 35 on; time spent under the wrong-way notice counts too.
    if (startedAt_ < 0.0) startedAt_ = now;
    // The wrong-way notice takes the place under the clock while it shows.
    const bool wayNotice = hud && hud->wrongWay && hud->wrongWay->activeSelf();
    const bool on = now - startedAt_ < showSeconds && !wayNotice;
    show(on);
    if (on && controlsText) {
        const eng::DrivingControls* c = eng::DrivingControls::instance;
        std::string text = controlsFor(c ? c->inputSource() : eng::InputSource::Keys);
        if (controlsText->text != text) controlsText->text = std::move(text);
    }
}

void FirstPlayHint::show(bool on) {
    if (hint && hint->activeSelf() != on) hint->setActive(on);
}
