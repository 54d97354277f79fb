// SceneLoadingScript: the test screen's scene loader. While enabled it answers the placement
// controller's "load the next scene" by loading, asynchronously, the scene after the active one
// in build order (none after the last).
#pragma once

#include "platform/core/reflect.h"
#include "platform/core/signal.h"

class SceneLoadingScript : public eng::Component {
    TRACTOR_COMPONENT(SceneLoadingScript)
public:
    void onEnable() override;
    void onDisable() override;

private:
    eng::Subscription load_;
};
