// CongratsPopup: the reward for a watched rewarded ad. Shows the reward when opened; its collect
// button pays it once per opening (a second press of the same opening pays nothing).
#pragma once

#include "platform/core/reflect.h"
#include "state/player_data_serializeable.h"
#include "state/progress_records.h"

namespace eng {
class Text;
}

class CongratsPopup : public eng::Component {
    TRACTOR_COMPONENT(CongratsPopup)
public:
    int Reward = progress::kAdRewardGold;
    eng::Text* requiredCoins = nullptr;
    PlayerDataSerializeable* playerData = nullptr;

    void onEnable() override;
    void giveReward();

private:
    bool paid_ = false;
};
