/*
 * Computes the experience each rank needs and pays the gold for a rank-up, working directly on the
 * player data held by PlayerDataController and saving it after each payment.
 */
#include "level/screens/level_up_menu_manager.h"

#include <algorithm>
#include <string>

#include "platform/core/reflect.h"
#include "platform/ui/text.h"
#include "state/balance.h"
#include "state/player_data_controller.h"

void LevelUpMenuManager::reflect(eng::Reflect<LevelUpMenuManager>& r) {
    r.field("Reward", &LevelUpMenuManager::Reward)
        .field("requiredCoins", &LevelUpMenuManager::requiredCoins)
        .field("rankText", &LevelUpMenuManager::rankText);
    r.op("giveReward", &LevelUpMenuManager::giveReward);
}
TRACTOR_REGISTER(LevelUpMenuManager);

int32_t LevelUpMenuManager::xpointsForRank(int32_t rank) {
    if (rank <= 1) return 0;
    // Far ranks of a damaged save stay within range instead of overflowing.
    const int64_t r = std::min<int64_t>(rank - 1, 4000);
    return static_cast<int32_t>(125 * r * (r + 3));
}

bool LevelUpMenuManager::rankUpDue(const PlayerDataSerializeable& data) {
    // The first test keeps Rank + 1 from overflowing.
    return data.Rank < INT32_MAX && data.xpoints >= xpointsForRank(data.Rank + 1);
}

void LevelUpMenuManager::onEnable() {
    // Each opening allows one payment again.
    paid_ = false;
    playerData = PlayerDataController::Instance ? &PlayerDataController::Instance->playerData : nullptr;
    if (requiredCoins) requiredCoins->text = std::to_string(Reward);
    // Shows the rank to come, as Rank itself goes up only in giveReward.
    if (rankText && playerData) rankText->text = std::to_string(playerData->Rank + 1);
}

void LevelUpMenuManager::giveReward() {
    // A second press while the pop-up is still up (or a double click) pays nothing more.
    if (paid_ || !playerData || !PlayerDataController::Instance) return;
    paid_ = true;
    progress::credit(playerData->PlayerGold, Reward);
    progress::credit(playerData->Rank, 1);
    PlayerDataController::Instance->Save();
}
