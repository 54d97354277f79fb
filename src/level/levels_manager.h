// LevelsManager: switches on the level chosen in the menus, decides the lap count of a lap race
// from the player's rank and, in the mountain series, switches on the level's environment look.
// Every reader of the current level's description goes through levelInPlay().
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/render/material.h"

class Level;

class LevelsManager : public eng::Component {
    TRACTOR_COMPONENT(LevelsManager)
public:
    static LevelsManager* instance;

    /// Level number n is element n - 1.
    std::vector<Level*> Levels;
    /// Laps to drive in a lap race; set from ranksList.
    int currentLevelsNumbersOfLaps = 2;
    /// AI racers that finished the lap race before the player.
    int totalVehicleReachedBeforePlayer = 0;
    /// The player's finishing position in a lap race.
    int PlayerPosition = 0;
    /// Laps the player has completed.
    int PlayerLaps = 0;
    float startTime = 0.0f;
    float endTime = 0.0f;
    int currentLevel = 0;
    /// Lap counts by rank band: ranks up to 2, 3-5, (unused), 6-8, 9 and above.
    std::vector<int> ranksList;
    /// Given to the level's start checkpoint.
    eng::Material greenCheckPointMaterial;
    /// Marker moved to the target of the next checkpoint.
    eng::SceneObject* Bot = nullptr;
    /// Coin set of the free mode.
    eng::SceneObject* coins = nullptr;
    /// Coin pick-up effect.
    eng::SceneObject* coinsAnim = nullptr;
    /// Environment looks of the mountain series, by LVL_ENV.
    std::vector<eng::SceneObject*> Env;
    std::vector<eng::Material> skyMats;

    /// The description of the level in play (element CurrentLevelNumber - 1 of Levels), or
    /// none when the scene has no level manager or no levels.
    static Level* levelInPlay();
    /// The lap count ranksList gives for `rank` (2 when the list has fewer than three entries).
    int lapsForRank(int rank) const;

    void onCreate() override;
    void onFirstFrame() override;
    void onDestroy() override;

    void SetStartTime();
    void SetEndTime();
};
