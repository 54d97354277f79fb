// CarUnlockPopupMenu: the confirmation pop-ups of the garage, one copy for buying the selected
// vehicle (gold) and one for upgrading it (cash, isUpgrade). Shows the price when opened.
#pragma once

#include "platform/core/reflect.h"
#include "state/player_data_serializeable.h"

namespace eng {
class Text;
}

class CarUnlockPopupMenu : public eng::Component {
    TRACTOR_COMPONENT(CarUnlockPopupMenu)
public:
    eng::Text* requiredCoins = nullptr;
    PlayerDataSerializeable* playerData = nullptr;
    bool isUpgrade = false;

    void onEnable() override;
};
