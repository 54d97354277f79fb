// CustomNativeController: a menu panel with a native ad slot. While it is shown the banner goes,
// and the SDK's native-style banner sits in the slot when one has loaded; otherwise the house
// panel stands in, unless the player bought the removal of ads.
#pragma once

#include "platform/core/reflect.h"

class CustomNativeController : public eng::Component {
    TRACTOR_COMPONENT(CustomNativeController)
public:
    eng::SceneObject* CustomNativeAd = nullptr;

    void onEnable() override;
    void onDisable() override;
};
