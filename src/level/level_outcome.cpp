/*
 * Derives the result of a level from the MConstants flags, the HUD and the controller's reset
 * point. current() builds a snapshot on each call; end() writes the result and then triggers
 * GameOver, while recordLoss() only writes it.
 */
#include "level/level_outcome.h"

#include "level/check_point.h"
#include "level/check_point_controller.h"
#include "level/hud_menu_manager.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "state/m_constants.h"

LevelOutcome LevelOutcome::current() {
    LevelOutcome o;
    const HudMenuManager* hud = eng::findObjectOfType<HudMenuManager>();
    o.decided = MConstants::isGameOver || finishReached();
    // A level can be decided but not ended, for example while the revive offer is open and the end
    // screen is still hidden.
    o.ended = MConstants::isGameOver && hud && hud->gameOverMenu && hud->gameOverMenu->activeInHierarchy();
    o.won = o.decided && MConstants::isPlayerWin;  // the flag is left over from the last level until then
    if (o.decided && !o.won) o.reason = failureText();
    return o;
}

std::string LevelOutcome::failureText() {
    // A missed pick-up takes precedence over the time limit; a crash is the answer when neither
    // flag is set.
    if (MConstants::isPassengerMissed) return "You Missed The Delivery Pacakage!";
    if (MConstants::isTimeOver) return "Time Over!";
    return "You Crashed!";
}

bool LevelOutcome::finishReached() {
    const CheckPointController* c = eng::findObjectOfType<CheckPointController>();
    // Without a controller, a reset point or a CheckPoint on it, the finish counts as not reached.
    const CheckPoint* passed = c && c->resetPoint ? c->resetPoint->get<CheckPoint>() : nullptr;
    return passed && passed->isFinishPoint;
}

void LevelOutcome::end(bool won) {
    // Written first, because GameOver reads it to decide on the revive offer.
    MConstants::isPlayerWin = won;
    if (HudMenuManager::instance) HudMenuManager::instance->GameOver();
}

void LevelOutcome::lose() { end(false); }

void LevelOutcome::recordLoss() { MConstants::isPlayerWin = false; }
