// The rules of a level end on the progress record: what it pays, how the series moves on, when
// the rate prompt and the skip are offered, and what a skip and a retry change. The level-end
// screen shows what these decide; each change is saved at once through the store.
#pragma once

#include "state/m_constants.h"
#include "state/player_data_serializeable.h"

namespace progress {

/// What one level end pays.
struct LevelPay {
    int gold = 0;
    int cash = 0;
    int experience = 0;
};

/// How a level came to its end, as far as the pay goes.
enum class LevelEnd {
    Won,
    Lost,
    /// Lost before the first checkpoint of the level was passed.
    LostAtTheStart,
    /// The player gave up (pause, GIVE UP).
    GaveUp,
};

/// Draws the pay, in this order: cash 500-999, experience 200-299, then the gold: by the level's
/// band for a win (800-999 up to level 3 ... 15000-19999 from level 13), 20-49 for a free drive
/// that ended without a win, nothing for a lost level. A level given up, or lost before its first
/// checkpoint, pays nothing at all: restarting a level over and over must not earn anything.
LevelPay drawLevelPay(int level, LevelEnd end, bool freeDrive);

/// What a settled level end offers the player.
struct LevelEndOffers {
    /// Ask for a rating: a win that unlocked a level selects every third level, until rated.
    bool ratePrompt = false;
    /// Skip the lost level for kSkipPrice gold (a series level below the last).
    bool skip = false;
};

/// The gold a skip costs.
inline constexpr int kSkipPrice = 500;

/// Settles a level end of `level` in `mode` and saves: a win of the last unlocked level unlocks
/// the next, every win selects the next level (never past the last), and the pay is credited.
/// The skip is offered on the gold there was before the pay.
LevelEndOffers settleLevelEnd(PlayerDataSerializeable& p, MConstants::GAME_MODES mode, int level, bool won,
                              const LevelPay& pay);

/// Unlocks the next level of `mode`'s series and selects it, never past the last, and saves (a
/// level unlocked by a rewarded ad); false, changing nothing, when the last is unlocked already.
bool unlockNextLevel(PlayerDataSerializeable& p, MConstants::GAME_MODES mode);

/// Skips a lost level for kSkipPrice gold (unlocking the next, never past the last) and saves;
/// false, changing nothing, when the gold is no longer there.
bool skipLevel(PlayerDataSerializeable& p, MConstants::GAME_MODES mode);

/// A retry plays `level` again: the selection's step past it is undone; saves.
void retryLevel(PlayerDataSerializeable& p, MConstants::GAME_MODES mode, int level);

/// The player rated the game, or asked never to be asked again; saves.
void rateDone(PlayerDataSerializeable& p);

}  // namespace progress
