/*
 * Activates the level named by MConstants::CurrentLevelNumber and gives other units access to it
 * through levelInPlay. onCreate first pulls an out-of-range number back into the scene's list,
 * then activates that level's object and sets the lap count from the player's saved rank.
 * onFirstFrame follows with the environment look, which mountain mode alone uses. The level number
 * outlives the scene, so a correction made here holds for later readers too.
 */
#include "level/levels_manager.h"

#include <algorithm>
#include <string>

#include "level/level.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "state/m_constants.h"
#include "state/player_data_controller.h"

LevelsManager* LevelsManager::instance = nullptr;

void LevelsManager::reflect(eng::Reflect<LevelsManager>& r) {
    r.field("Levels", &LevelsManager::Levels)
        .field("currentLevelsNumbersOfLaps", &LevelsManager::currentLevelsNumbersOfLaps)
        .field("totalVehicleReachedBeforePlayer", &LevelsManager::totalVehicleReachedBeforePlayer)
        .field("PlayerPosition", &LevelsManager::PlayerPosition)
        .field("PlayerLaps", &LevelsManager::PlayerLaps)
        .field("startTime", &LevelsManager::startTime)
        .field("endTime", &LevelsManager::endTime)
        .field("currentLevel", &LevelsManager::currentLevel)
        .field("ranksList", &LevelsManager::ranksList)
        .field("greenCheckPointMaterial", &LevelsManager::greenCheckPointMaterial)
        .field("Bot", &LevelsManager::Bot)
        .field("coins", &LevelsManager::coins)
        .field("coinsAnim", &LevelsManager::coinsAnim)
        .field("Env", &LevelsManager::Env)
        .field("skyMats", &LevelsManager::skyMats);
    r.op("SetStartTime", &LevelsManager::SetStartTime).op("SetEndTime", &LevelsManager::SetEndTime);
}
TRACTOR_REGISTER(LevelsManager);

// Levels are numbered from 1: number 3 gives element 2. The result is null without a manager, with
// an empty list or with a number out of range, so callers test it before use.
Level* LevelsManager::levelInPlay() {
    if (!instance || instance->Levels.empty()) return nullptr;
    const int n = MConstants::CurrentLevelNumber;
    if (n < 1 || n > static_cast<int>(instance->Levels.size())) return nullptr;
    return instance->Levels[n - 1];
}

// With five entries, rank 7 reads entry 3; with three entries the same rank is held to entry 2,
// the last one.
int LevelsManager::lapsForRank(int rank) const {
    if (ranksList.size() < 3) return 2;
    // Rank bands take entries 0, 1, 3 and 4; entry 2 is never used.
    const size_t entry = rank <= 2 ? 0 : rank <= 5 ? 1 : rank <= 8 ? 3 : 4;
    // A short list (three or four entries) gives its last entry to the bands it lacks.
    return ranksList[std::min(entry, ranksList.size() - 1)];
}

void LevelsManager::onCreate() {
    instance = this;

    // A damaged save or a stale selection may name a level this scene does not have; play the
    // nearest one instead of failing, before anyone reads the current level.
    if (Levels.empty()) {
        eng::logWarning("LevelsManager: the scene has no levels");
    } else {
        const int last = static_cast<int>(Levels.size());
        const int n = MConstants::CurrentLevelNumber;
        if (n < 1 || n > last) {
            // Written back to the shared number, not kept local: with 10 levels, 0 becomes 1 and
            // 14 becomes 10. n keeps the bad value for the warning.
            MConstants::CurrentLevelNumber = std::clamp(n, 1, last);
            eng::logWarning("LevelsManager: level " + std::to_string(n) + " does not exist in this scene (1 to " +
                            std::to_string(last) + "); playing level " +
                            std::to_string(MConstants::CurrentLevelNumber));
        }
    }

    if (MConstants::CurrentGameMode != MConstants::GAME_MODES::FREE)
        if (Level* level = levelInPlay()) level->object().setActive(true);

    // A list too short for the bands leaves the authored lap count alone, where lapsForRank would
    // return 2.
    if (PlayerDataController::Instance && ranksList.size() >= 3)
        currentLevelsNumbersOfLaps = lapsForRank(PlayerDataController::Instance->playerData.Rank);
}

void LevelsManager::onFirstFrame() {
    if (MConstants::CurrentGameMode != MConstants::GAME_MODES::MOUNTAIN_LEVELS) return;
    Level* level = levelInPlay();
    if (!level) return;
    // A negative lvlEnv turns into a huge unsigned value here, so the single size check below
    // rejects it as well.
    const auto env = static_cast<size_t>(level->lvlEnv);
    if (env < Env.size() && Env[env]) Env[env]->setActive(true);
}

void LevelsManager::onDestroy() {
    // Another manager may have taken over the pointer by now, and its registration has to stay.
    if (instance == this) instance = nullptr;
}

void LevelsManager::SetStartTime() { startTime = static_cast<float>(eng::Time::time()); }

void LevelsManager::SetEndTime() { endTime = static_cast<float>(eng::Time::time()); }
