/*
 * Works out how the level stands from the MConstants flags, the checkpoint controller's reset
 * point and one loss cause kept in this unit. In the other direction, end and lose write the
 * result and then call the HUD, while recordLoss writes it and leaves the ending to its caller.
 * The cause outlives a single call and blocks later ones, so clearCause has to run before a new
 * attempt can record its own.
 */
#include "level/level_outcome.h"

#include "level/check_point.h"
#include "level/check_point_controller.h"
#include "level/hud_menu_manager.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "state/m_constants.h"

namespace {
LossCause lossCause = LossCause::None;
}  // namespace
TRACTOR_STATIC_RESET(LevelOutcome, [] { lossCause = LossCause::None; });

LevelOutcome LevelOutcome::current() {
    LevelOutcome o;
    const HudMenuManager* hud = eng::findObjectOfType<HudMenuManager>();
    // Reaching the finish is enough here, so a level can be decided before the game-over flag is
    // set.
    o.decided = MConstants::isGameOver || finishReached();
    // Stays false after game over for as long as the menu object is hidden, even though the level
    // is already decided.
    o.ended = MConstants::isGameOver && hud && hud->gameOverMenu && hud->gameOverMenu->activeInHierarchy();
    o.won = o.decided && MConstants::isPlayerWin;  // the flag is left over from the last level until then
    if (o.decided && !o.won) o.reason = failureText();
    return o;
}

// The order matters when both flags are set: the missed delivery hides the time-out. The crash
// text is the fallback for every other loss, a lost race included.
std::string LevelOutcome::failureText() {
    if (MConstants::isPassengerMissed) return "You Missed The Delivery Pacakage!";
    if (MConstants::isTimeOver) return "Time Over!";
    return "You Crashed!";
}

std::string LevelOutcome::detailText() {
    // Every cause has its own case and there is no default, so a compiler with switch warnings on
    // can point out a newly added cause that has no text.
    switch (lossCause) {
        case LossCause::CrateFell:
            return "A crate fell off the trolley.";
        case LossCause::Water:
            return "The tractor drove into the water.";
        case LossCause::GaveUp:
            return "You gave up.";
        case LossCause::TimeOver:
            return "The clock ran out before the delivery.";
        case LossCause::MissedDelivery:
            return "The goods were not picked up on the way.";
        case LossCause::WrongBayEntry:
            return "The bay was entered before the weighing gate.";
        case LossCause::OffTheMap:
            return "The tractor left the map.";
        case LossCause::RaceLost:
            return "Another racer crossed the line first.";
        case LossCause::None:
            break;
    }
    return {};
}

bool LevelOutcome::finishReached() {
    const CheckPointController* c = eng::findObjectOfType<CheckPointController>();
    // A missing controller, an empty reset point and a reset point without a CheckPoint all end as
    // null, which reads as not finished.
    const CheckPoint* passed = c && c->resetPoint ? c->resetPoint->get<CheckPoint>() : nullptr;
    return passed && passed->isFinishPoint;
}

bool LevelOutcome::passedACheckpoint() {
    // The reset point is the start marker until the first checkpoint is passed.
    const CheckPointController* c = eng::findObjectOfType<CheckPointController>();
    return c && c->resetPoint && c->resetPoint->get<CheckPoint>();
}

LossCause LevelOutcome::cause() { return lossCause; }

void LevelOutcome::clearCause() { lossCause = LossCause::None; }

// The flag and the cause are written first, so they are in place when GameOver runs. For a win,
// the cause argument is ignored and any recorded cause is left as it is.
void LevelOutcome::end(bool won, LossCause why) {
    if (won)
        MConstants::isPlayerWin = true;
    else
        recordLoss(why);
    if (HudMenuManager::instance) HudMenuManager::instance->GameOver();
}

void LevelOutcome::lose(LossCause why) { end(false, why); }

void LevelOutcome::recordLoss(LossCause why) {
    // The first cause stands: what happens after the level is lost changes nothing.
    if (lossCause == LossCause::None) lossCause = why;
    // Cleared on every call, also when the earlier cause is kept: CrateFell followed by Water
    // stays CrateFell, and the flag is false both times.
    MConstants::isPlayerWin = false;
}
