/*
 * Runs the end of a level and the HUD notices. A finish, a fallen crate or a call to GameOver
 * leads to conclude(), which offers a revive or opens the level-end screen; giving up opens that
 * screen directly. The offer's button starts a rewarded ad, and its result comes back through a
 * subscription that either revives the level or closes it. Two flags work together: the shared
 * MConstants::isGameOver blocks further endings, while over_ records that the level has really
 * ended, and Revive clears both.
 */
#include "level/hud_menu_manager.h"

#include <string>

#include "ads/ads_manager.h"
#include "level/check_point_controller.h"
#include "level/drive_info_panel.h"
#include "level/helper.h"
#include "level/level.h"
#include "level/level_outcome.h"
#include "level/levels_manager.h"
#include "level/timer.h"
#include "level/vehicle_scene_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/text.h"
#include "platform/vehicle/driving_controls.h"
#include "platform/vehicle/follow_camera.h"
#include "state/frame_rate_cap.h"
#include "state/m_constants.h"

HudMenuManager* HudMenuManager::instance = nullptr;

void HudMenuManager::reflect(eng::Reflect<HudMenuManager>& r) {
    r.field("gameOverMenu", &HudMenuManager::gameOverMenu)
        .field("wrongWay", &HudMenuManager::wrongWay)
        .field("wrongWayText", &HudMenuManager::wrongWayText)
        .field("LapCompleteGo", &HudMenuManager::LapCompleteGo)
        .field("lapText", &HudMenuManager::lapText)
        .field("posText", &HudMenuManager::posText)
        .field("parkingProgress", &HudMenuManager::parkingProgress)
        .field("pickProgress", &HudMenuManager::pickProgress)
        .field("RevivePopup", &HudMenuManager::RevivePopup)
        .field("loading", &HudMenuManager::loading)
        .field("blackImage", &HudMenuManager::blackImage)
        .field("fireWorks", &HudMenuManager::fireWorks)
        .field("ResetBtn", &HudMenuManager::ResetBtn)
        .field("CameraTutorial", &HudMenuManager::CameraTutorial)
        .field("crateFellBanner", &HudMenuManager::crateFellBanner)
        .field("crateShownSeconds", &HudMenuManager::crateShownSeconds)
        .field("AdvertisementView", &HudMenuManager::AdvertisementView)
        .field("revive", &HudMenuManager::revive)
        .field("audioSources", &HudMenuManager::audioSources);
    // The delayed calls below go by these names, so a method renamed here must be renamed in its
    // invoke() too.
    r.op("updatePos", &HudMenuManager::updatePos)
        .op("GameOver", &HudMenuManager::GameOver)
        .op("GameComplete", &HudMenuManager::GameComplete)
        .op("GiveUp", &HudMenuManager::GiveUp)
        .op("ShowCrateFellOutcome", &HudMenuManager::ShowCrateFellOutcome)
        .op("FreezVehicle", &HudMenuManager::FreezVehicle)
        .op("WrongWay", &HudMenuManager::WrongWay)
        .op("MissedGate", &HudMenuManager::MissedGate)
        .op("RightWay", &HudMenuManager::RightWay)
        .op("LapComplete", &HudMenuManager::LapComplete)
        .op("LapCompleteRemove", &HudMenuManager::LapCompleteRemove)
        .op("VedioAddRevive", &HudMenuManager::VedioAddRevive)
        .op("Revive", &HudMenuManager::Revive)
        .op("GameOverByNoRevive", &HudMenuManager::GameOverByNoRevive)
        .op("StopAudio", &HudMenuManager::StopAudio);
}
TRACTOR_REGISTER(HudMenuManager);

namespace {
// Tolerates an object that was not authored, so callers need no check of their own.
void setActive(eng::SceneObject* o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

// The MConstants flags and the recorded cause are shared state that outlives this object, so what
// the last level left in them is cleared before this one is played.
void HudMenuManager::onCreate() {
    instance = this;
    MConstants::isGameOver = false;
    MConstants::isPassengerMissed = false;
    LevelOutcome::clearCause();
    revive = false;
    updatePos(1);
}

// Subscribes to the ad result and the camera view; onDisable drops both, since the callbacks hold
// this object's pointer.
void HudMenuManager::onEnable() {
    reviveOutcome_ = AdsManager::rewardOutcome(AdsManager::RewardPurpose::Revive).subscribe([this](bool watched) {
        reviveAdEnded(watched);
    });
    // The orbit-camera hint of the early levels, while the orbit view is on.
    viewChanged_ = eng::FollowCamera::onViewChanged.subscribe([this](eng::CameraView view) {
        if (view != eng::CameraView::Orbit)
            setActive(CameraTutorial, false);
        else if (MConstants::CurrentLevelNumber <= 5)
            setActive(CameraTutorial, true);
    });
}

void HudMenuManager::onDisable() {
    reviveOutcome_.reset();
    viewChanged_.reset();
}

void HudMenuManager::onDestroy() {
    if (instance == this) instance = nullptr;
}

void HudMenuManager::onFirstFrame() {
    if (AdsManager::instance) AdsManager::instance->RequestBanner();
    eng::Time::setTargetFrameRate(FrameRateCap::targetFrameRate());
}

void HudMenuManager::onApplicationPause(bool paused) {
    eng::logInfo(std::string("OnApplicationPause ") + (paused ? "True" : "False"));
}

void HudMenuManager::updatePos(int pos) {
    for (eng::Text* t : posText)
        if (t) t->text = std::to_string(pos) + "/6 Pos";
}

// GameComplete reaches this two seconds after the finish, so the win or loss is settled by the
// time conclude() reads it.
void HudMenuManager::GameOver() {
    if (MConstants::isGameOver) return;
    MConstants::isGameOver = true;
    over_ = true;
    conclude();
}

// Chooses what follows an ended level. A loss with an ad ready stops at the revive pop-up, and the
// level-end screen then waits for the ad's result; a win, or a loss with no ad or no pop-up, goes
// straight to that screen.
void HudMenuManager::conclude() {
    // Without an authored offer the level must still end, so the revive needs its pop-up.
    if (!MConstants::isPlayerWin && RevivePopup && AdsManager::instance && AdsManager::instance->isAdReady()) {
        setActive(RevivePopup, true);
        setActive(ResetBtn, false);
        return;
    }
    if (AdsManager::instance) AdsManager::instance->ResetBols();
    setActive(gameOverMenu, true);
}

// Settles the result at the finish, then lets the vehicle stop and the celebration show before the
// level-end screen. Without a passenger on board, a pick-up level is lost; any other level is won.
void HudMenuManager::GameComplete() {
    // A level already lost (a crate being shown, the clock run out) stays lost.
    if (over_) return;
    if (MConstants::isPassengerPicked) {
        MConstants::isPlayerWin = true;
    } else if (const Level* level = LevelsManager::levelInPlay(); level && level->isPickUpLevel) {
        LevelOutcome::recordLoss(LossCause::MissedDelivery);
        // Revive() reads this flag to send the player back to the pick-up.
        MConstants::isPassengerMissed = true;
    } else {
        MConstants::isPlayerWin = true;
    }
    finishReached = true;
    if (Timer::Instance) Timer::Instance->finishTime = Timer::Instance->time;
    finishCrates = DriveInfoPanel::cratesLeft();
    setActive(parkingProgress, false);
    setActive(fireWorks, true);
    // Braked to a stop rather than frozen at speed: a sudden stop throws the crates off.
    if (eng::DrivingControls* c = eng::DrivingControls::instance) c->bringToStop = true;
    // Gives this stop its full number of waits, whatever an earlier one used up. The freeze can
    // come as late as about 5 seconds from here, after the GameOver call at 2.
    freezeWaits_ = 0;
    invoke("FreezVehicle", 1.0f);
    invoke("GameOver", 2.0f);
    StopAudio();
}

// Opens the level-end screen without going through conclude(), so a player who gives up gets no
// revive offer.
void HudMenuManager::GiveUp() {
    if (outcomeDecided()) return;
    LevelOutcome::recordLoss(LossCause::GaveUp);
    MConstants::isGameOver = true;
    over_ = true;
    setActive(gameOverMenu, true);
    freezeWaits_ = 0;
    invoke("FreezVehicle", 1.0f);
}

// Ends the level in two steps: the loss counts at once, but the offer or end screen waits until
// the crate has been shown.
void HudMenuManager::CrateFell(eng::vec3 at) {
    if (MConstants::isGameOver) return;  // over, or parked in the armed finish
    LevelOutcome::recordLoss(LossCause::CrateFell);
    MConstants::isGameOver = true;  // nothing else ends the level meanwhile, and it cannot be paused
    over_ = true;
    // Stays set through the end of the level; Revive() releases it.
    if (eng::DrivingControls* c = eng::DrivingControls::instance) c->isHandBreakByGameOver = true;
    if (eng::FollowCamera* camera = eng::FollowCamera::find()) camera->watch(at);
    setActive(crateFellBanner, true);
    invoke("ShowCrateFellOutcome", crateShownSeconds);
}

void HudMenuManager::ShowCrateFellOutcome() {
    setActive(crateFellBanner, false);
    if (eng::FollowCamera* camera = eng::FollowCamera::find()) camera->stopWatching();
    // Called directly because GameOver() would return at once: isGameOver has been set since the
    // crate fell.
    conclude();
}

void HudMenuManager::FreezVehicle() {
    eng::SceneObject* player = eng::findWithTag("PlayerMain");
    if (!player) return;
    auto* body = player->get<eng::Rigidbody>();
    if (!body) return;
    // Frozen once it stands: frozen at speed, the trolley stops dead and its load flies on.
    // (Asked again every 0.1 s while it rolls, for 4 s at most.)
    constexpr float kStanding = 0.3f;  // m/s
    constexpr int kMaxWaits = 40;
    // After 40 waits the body is frozen even if it still rolls, so the calls cannot repeat without
    // end.
    if (glm::length(body->velocity()) > kStanding && freezeWaits_ < kMaxWaits) {
        ++freezeWaits_;
        invoke("FreezVehicle", 0.1f);
        return;
    }
    // A kinematic body no longer answers to forces or collisions, so nothing can push the vehicle
    // off its place.
    body->setKinematic(true);
}

void HudMenuManager::WrongWay() {
    if (wrongWayText) wrongWayText->text = "WRONG WAY!";
    setActive(wrongWay, true);
}

// Shares its object with WrongWay(), so RightWay() clears either notice and the first-play hint
// gives way to both.
void HudMenuManager::MissedGate() {
    if (wrongWayText) wrongWayText->text = "Missed a gate: go back";
    setActive(wrongWay, true);
}

void HudMenuManager::RightWay() { setActive(wrongWay, false); }

void HudMenuManager::LapComplete() {
    setActive(LapCompleteGo, true);
    invoke("LapCompleteRemove", 2.0f);
}

void HudMenuManager::LapCompleteRemove() { setActive(LapCompleteGo, false); }

// Only asks for the ad; the level stays over until reviveAdEnded() hears how it went.
void HudMenuManager::VedioAddRevive() {
    if (AdsManager::instance) AdsManager::instance->ResetBols();
    setActive(RevivePopup, false);
    eng::Time::setTimeScale(1.0f);
    // Set before the ad is requested, so it already holds while the ad is being shown.
    AdsManager::isRevive = true;
    if (AdsManager::instance) AdsManager::instance->ShowRewardedAdd();
}

// Puts a lost level back in play. The rewind to the pick-up has to come before ResetCar(), which
// places the vehicle by the checkpoint reached.
void HudMenuManager::Revive() {
    if (AdsManager::instance) AdsManager::instance->ResetBols();
    revive = true;
    // A pick-up level lost at the finish for want of its pick-up goes back to the pick-up: the
    // finish is in play again, and the reset below puts the vehicle at the pick-up checkpoint.
    if (MConstants::isPassengerMissed) {
        MConstants::isPassengerMissed = false;
        finishReached = false;
        finishCrates = -1;
        setActive(fireWorks, false);
        if (CheckPointController::instance) CheckPointController::instance->rewindToPickUp();
    }
    if (Timer::Instance) Timer::Instance->resetTime();
    // Both flags must go: isGameOver would make the next GameOver() do nothing, and over_ would
    // make GameComplete() ignore the finish.
    MConstants::isGameOver = false;
    over_ = false;
    LevelOutcome::clearCause();
    // Releases both brakes, the one set by a fallen crate and the one set at the finish, whichever
    // ended the level.
    if (eng::DrivingControls* c = eng::DrivingControls::instance) c->isHandBreakByGameOver = c->bringToStop = false;
    if (VehicleSceneManager::instance) VehicleSceneManager::instance->ResetCar();
    eng::Time::setTimeScale(1.0f);
    Helper::showAll();  // the arrow went with the game over
}

// A result can arrive when the level is no longer over; a watched ad then changes nothing, so a
// running level is not reset under the player.
void HudMenuManager::reviveAdEnded(bool watched) {
    if (!watched)
        GameOverByNoRevive();
    else if (MConstants::isGameOver)  // the level still waits on the offer
        Revive();
    else
        eng::logInfo("Revive reward ignored: the level is no longer waiting for it");
}

// Opens the end screen directly: GameOver() would return on the flag already set, and conclude()
// could make the same offer again.
void HudMenuManager::GameOverByNoRevive() {
    MConstants::isGameOver = true;
    over_ = true;
    setActive(gameOverMenu, true);
}

void HudMenuManager::StopAudio() {
    for (eng::AudioSource* s : audioSources)
        if (s) s->stop();
}
