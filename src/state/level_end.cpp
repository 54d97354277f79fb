/*
 * Works out what a level end pays and applies it to the progress record passed in. drawLevelPay()
 * only draws amounts; settleLevelEnd() moves the series on and credits them, and a skip, an unlock
 * or a retry then changes the same counters. series() picks those counters by mode, so both series
 * share one set of rules and free drive, with null pointers, leaves them alone.
 */
#include "state/level_end.h"

#include <algorithm>

#include "platform/core/random.h"
#include "state/balance.h"
#include "state/progress_records.h"

namespace progress {

namespace {

using Mode = MConstants::GAME_MODES;

int goldForLevel(int level) {
    if (level <= 3) return eng::Random::range(800, 1000);
    if (level <= 6) return eng::Random::range(2200, 2500);
    if (level <= 9) return eng::Random::range(3000, 4000);
    if (level <= 12) return eng::Random::range(8000, 10000);
    return eng::Random::range(15000, 20000);
}

/// The progression counters of the series played in `mode`; none in free drive.
struct Series {
    int* unlocked = nullptr;
    int* selected = nullptr;
};
Series series(PlayerDataSerializeable& p, Mode mode) {
    if (mode == Mode::LEVEL) return {&p.LastUnlockedLevel, &p.currentSelectLevel};
    if (mode == Mode::MOUNTAIN_LEVELS) return {&p.LastUnlockedMountainLevel, &p.currentSelectMountainLevel};
    return {};
}

}  // namespace

LevelPay drawLevelPay(int level, LevelEnd end, bool freeDrive) {
    LevelPay pay;
    // Returns before the first draw, so such an end takes no numbers from the random sequence.
    if (end == LevelEnd::GaveUp || end == LevelEnd::LostAtTheStart) return pay;
    const bool won = end == LevelEnd::Won;
    pay.cash = eng::Random::range(500, 1000);
    pay.experience = eng::Random::range(200, 300);
    if (won)
        pay.gold = goldForLevel(level);
    else if (freeDrive)
        pay.gold = eng::Random::range(20, 50);
    return pay;
}

LevelEndOffers settleLevelEnd(PlayerDataSerializeable& p, Mode mode, int level, bool won, const LevelPay& pay) {
    LevelEndOffers offers;
    if (Series s = series(p, mode); s.unlocked) {
        // A win of level 5 with 5 unlocked and 5 selected makes both 6, and 6 % 3 == 0 raises the
        // rate prompt. A win of an older level moves only the selection.
        if (level < MConstants::MAX_LEVELS && level == *s.unlocked && won) {
            *s.unlocked += 1;
            *s.selected += 1;
            offers.ratePrompt = !p.isRateUSDone && *s.selected % 3 == 0;
        } else if (won) {
            *s.selected += 1;
        }
        // A win of level 15 steps the selection to 16; this brings it back to 15.
        if (*s.selected > MConstants::MAX_LEVELS) *s.selected = MConstants::MAX_LEVELS;
    }
    offers.skip = !won && mode != Mode::FREE && p.PlayerGold >= kSkipPrice && level < MConstants::MAX_LEVELS;
    credit(p.PlayerGold, pay.gold);
    credit(p.PlayerCash, pay.cash);
    credit(p.xpoints, pay.experience);
    save();
    return offers;
}

bool unlockNextLevel(PlayerDataSerializeable& p, Mode mode) {
    const Series s = series(p, mode);
    if (!s.unlocked || *s.unlocked >= MConstants::MAX_LEVELS) return false;
    *s.unlocked += 1;
    *s.selected = std::min(*s.selected + 1, MConstants::MAX_LEVELS);
    save();
    return true;
}

bool skipLevel(PlayerDataSerializeable& p, Mode mode) {
    if (p.PlayerGold < kSkipPrice) return false;
    debit(p.PlayerGold, kSkipPrice);
    // unlockNextLevel() saves only when it unlocks, so otherwise the debit is saved here.
    if (!unlockNextLevel(p, mode)) save();
    return true;
}

void retryLevel(PlayerDataSerializeable& p, Mode mode, int level) {
    // After a win of level 5 the selection is 6 and goes back to 5; after a loss it is still 5 and
    // stays.
    if (Series s = series(p, mode); s.selected && *s.selected > level) *s.selected -= 1;
    save();
}

void rateDone(PlayerDataSerializeable& p) {
    p.isRateUSDone = true;
    save();
}

}  // namespace progress
