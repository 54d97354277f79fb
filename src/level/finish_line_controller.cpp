#include "level/finish_line_controller.h"

#include <string>

#include "level/explosion_controller.h"
#include "level/helper.h"
#include "level/hud_menu_manager.h"
#include "level/level_outcome.h"
#include "level/levels_manager.h"
#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/ui/text.h"
#include "state/m_constants.h"

FinishLineController* FinishLineController::instance = nullptr;

void FinishLineController::reflect(eng::Reflect<FinishLineController>& r) {
    r.field("isValidFinishLineCrossing", &FinishLineController::isValidFinishLineCrossing)
        .field("currentRountLaps", &FinishLineController::currentRountLaps)
        .field("cylinder", &FinishLineController::cylinder)
        .field("enterTime", &FinishLineController::enterTime);
    r.op("gameOver", &FinishLineController::gameOver)
        .op("IncreamentRoundLaps", &FinishLineController::IncreamentRoundLaps);
}
TRACTOR_REGISTER(FinishLineController);

void FinishLineController::onCreate() { instance = this; }

void FinishLineController::onDestroy() {
    if (instance == this) instance = nullptr;
}

void FinishLineController::onTriggerEnter(eng::SceneObject& other) {
    if (other.tag == "PlayerCollider" && isValidFinishLineCrossing) {
        if (!MConstants::isGameOver) stoppedLevel_ = true;
        enterTime = static_cast<float>(eng::Time::time());
        if (HudMenuManager::instance && HudMenuManager::instance->parkingProgress)
            HudMenuManager::instance->parkingProgress->setActive(true);
        // The clock stops and the arrow goes while the vehicle parks.
        MConstants::isGameOver = true;
    }
    if (other.tag == "PlayerTrigger" && !isValidFinishLineCrossing) {
        MConstants::isPassengerMissed = false;
        if (ExplosionController* explosion = eng::findObjectOfType<ExplosionController>()) {
            LevelOutcome::recordLoss(LossCause::WrongBayEntry);
            explosion->Explode();
            invoke("gameOver", 5.0f);
        } else {
            LevelOutcome::lose(LossCause::WrongBayEntry);
        }
    }
}

void FinishLineController::onTriggerStay(eng::SceneObject& other) {
    if (other.tag != "PlayerCollider" || !isValidFinishLineCrossing) return;
    if (eng::Time::time() <= enterTime + 2.0) return;
    if (cylinder) cylinder->setActive(false);
    // Parked for 2 s: the level ends as at the finish checkpoint. The entry set isGameOver to
    // stop the clock, which would make GameOver ignore the ending, so it is cleared first;
    // GameComplete then decides win or loss and shows the level-end screen 2 s later. A level
    // that had already ended (or was given up while parking) keeps its outcome.
    if (parked_ || !stoppedLevel_) return;
    HudMenuManager* hud = HudMenuManager::instance;
    if (!hud || (hud->gameOverMenu && hud->gameOverMenu->activeSelf())) return;
    parked_ = true;
    MConstants::isGameOver = false;
    hud->GameComplete();
}

void FinishLineController::onTriggerExit(eng::SceneObject& other) {
    // Leaving the zone before the 2 s are up: the level is in play again (the entry stopped the
    // clock and took the arrow away; nothing else would end it).
    if (other.tag != "PlayerCollider" || !stoppedLevel_ || parked_) return;
    stoppedLevel_ = false;
    HudMenuManager* hud = HudMenuManager::instance;
    if (hud && hud->parkingProgress) hud->parkingProgress->setActive(false);
    if (hud && hud->gameOverMenu && hud->gameOverMenu->activeSelf()) return;  // ended meanwhile
    MConstants::isGameOver = false;
    Helper::showAll();
}

void FinishLineController::gameOver() {
    if (HudMenuManager::instance) HudMenuManager::instance->GameOver();
}

void FinishLineController::IncreamentRoundLaps() {
    ++currentRountLaps;
    const int laps = LevelsManager::instance ? LevelsManager::instance->currentLevelsNumbersOfLaps : 0;
    if (HudMenuManager::instance) {
        for (eng::Text* t : HudMenuManager::instance->lapText)
            if (t) t->text = std::to_string(currentRountLaps) + "/" + std::to_string(laps) + " Lap";
        HudMenuManager::instance->LapComplete();
    }
}
