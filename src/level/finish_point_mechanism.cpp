/*
 * Counts race laps from trigger entries, for the player and for AI racers. A lap of the player
 * takes two triggers in turn: the checker sets the flag on the FinishLineController, and the lap
 * trigger uses it up, so crossing the line twice without the checker between counts once. Racers
 * need no checker. Both sides meet in the LevelsManager, where racers already home decide the
 * player's position.
 */
#include "level/finish_point_mechanism.h"

#include "level/finish_line_controller.h"
#include "level/level_outcome.h"
#include "level/levels_manager.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/vehicle/ai_racer.h"

void FinishPointMechanism::reflect(eng::Reflect<FinishPointMechanism>& r) {
    r.field("isfinishLineCorectChecker", &FinishPointMechanism::isfinishLineCorectChecker)
        .field("hurdle", &FinishPointMechanism::hurdle);
}
TRACTOR_REGISTER(FinishPointMechanism);

void FinishPointMechanism::onTriggerEnter(eng::SceneObject& other) {
    FinishLineController* line = FinishLineController::instance;
    LevelsManager* manager = LevelsManager::instance;
    if (other.tag == "PlayerCollider") {
        if (isfinishLineCorectChecker) {
            if (line) line->isValidFinishLineCrossing = true;
            if (hurdle) hurdle->setActive(false);
        } else if (line && line->isValidFinishLineCrossing) {
            // Cleared before anything is counted, so another entry adds no lap until the checker
            // is passed again.
            line->isValidFinishLineCrossing = false;
            line->IncreamentRoundLaps();
            if (!manager) return;
            ++manager->PlayerLaps;
            // With 3 laps set, the race ends when PlayerLaps becomes 4, not 3.
            if (manager->PlayerLaps > manager->currentLevelsNumbersOfLaps) {
                // Two racers home before the player give position 3, a loss; none gives 1, the
                // win.
                manager->PlayerPosition = manager->totalVehicleReachedBeforePlayer + 1;
                manager->SetEndTime();
                // The race is won by finishing first: no AI racer may have finished before the
                // player. (Nothing else writes the outcome of a lap race.)
                LevelOutcome::end(manager->PlayerPosition == 1, LossCause::RaceLost);
            }
        }
    }
    if (other.tag == "AICarCollider" && !isfinishLineCorectChecker) {
        eng::AIRacer* racer = other.getInParent<eng::AIRacer>();
        if (!racer) return;
        ++racer->lap;
        if (manager && racer->lap > manager->currentLevelsNumbersOfLaps) {
            ++manager->totalVehicleReachedBeforePlayer;
            racer->enterBrakeZone();
            racer->endTime = static_cast<float>(eng::Time::time());
        }
    }
}
