// EnvironmentPopupManager: the environment purchase pop-up; shows the full price when opened.
#pragma once

#include "platform/core/reflect.h"
#include "state/player_data_serializeable.h"

namespace eng {
class Text;
}

class EnvironmentPopupManager : public eng::Component {
    TRACTOR_COMPONENT(EnvironmentPopupManager)
public:
    eng::Text* requiredCoins = nullptr;
    PlayerDataSerializeable* playerData = nullptr;

    void onEnable() override;
};
