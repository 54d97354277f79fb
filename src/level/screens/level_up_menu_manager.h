// LevelUpMenuManager: the menu's rank-up pop-up (LEVEL_UP). It shows the rank the player reaches
// and the gold it pays; its button pays the gold and raises the rank by one, once per opening.
//
// When a rank-up is due: ranks follow the experience points that every level end pays (200-299
// a level). Rank r + 1 needs xpointsForRank(r + 1) = 125 (r)(r + 3) points in all: 500 for rank 2,
// 1250 for 3, 2250 for 4, 3500 for 5, each step 250 more than the last (about two more levels
// per rank). The level-end screen checks rankUpDue after crediting the points and sets the menu's
// rank-up flag, so the pop-up opens when the player is back in the menu.
#pragma once

#include <cstdint>

#include "platform/core/component.h"

namespace eng {
class Text;
}
struct PlayerDataSerializeable;

class LevelUpMenuManager : public eng::Component {
    TRACTOR_COMPONENT(LevelUpMenuManager)
public:
    /// Gold paid by the button.
    int32_t Reward = 50;
    /// Shows Reward.
    eng::Text* requiredCoins = nullptr;
    /// Shows the rank the player will reach.
    eng::Text* rankText = nullptr;
    /// The progress record, taken on enable.
    PlayerDataSerializeable* playerData = nullptr;

    void onEnable() override;
    /// Pays Reward, raises the rank, saves; once per opening of the pop-up.
    void giveReward();

    /// Experience points in all that rank `rank` needs (rank 1 needs none).
    static int32_t xpointsForRank(int32_t rank);
    /// The record has the points for the next rank.
    static bool rankUpDue(const PlayerDataSerializeable& data);

private:
    bool paid_ = false;
};
