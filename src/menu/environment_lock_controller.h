// EnvironmentLockController: one environment button's price and lock marker, set when shown.
#pragma once

#include "platform/core/reflect.h"

namespace eng {
class Text;
}

class EnvironmentLockController : public eng::Component {
    TRACTOR_COMPONENT(EnvironmentLockController)
public:
    int EnvironmentId = 1;
    eng::SceneObject* lockOverLay = nullptr;
    eng::Text* priceText = nullptr;

    void onEnable() override;
};
