// OutOfCashMenu: the "not enough" pop-up. It shows what the wanted purchase still lacks and what
// the player has: gold for a vehicle (isCarBuy) or an environment, cash for an upgrade
// (isUpgrade, set by the garage's upgrade button, since upgrades are paid in cash).
#pragma once

#include "platform/core/reflect.h"
#include "state/player_data_serializeable.h"

namespace eng {
class Text;
}

class OutOfCashMenu : public eng::Component {
    TRACTOR_COMPONENT(OutOfCashMenu)
public:
    eng::Text* totalCoins = nullptr;
    eng::Text* requiredCoins = nullptr;
    /// "Not enough gold" or "Not enough cash" (may be empty).
    eng::Text* title = nullptr;
    /// The currency picture beside the figures (may be empty): "Coin" or "Cash".
    eng::SceneObject* goldIcon = nullptr;
    eng::SceneObject* cashIcon = nullptr;
    /// The free-gold offer; hidden for an upgrade, which gold cannot pay (may be empty).
    eng::SceneObject* freeGoldButton = nullptr;
    PlayerDataSerializeable* playerData = nullptr;
    /// True: the selected vehicle; false: the current environment.
    static bool isCarBuy;
    /// True: an upgrade of the selected vehicle, paid in cash.
    static bool isUpgrade;

    void onEnable() override;
};
