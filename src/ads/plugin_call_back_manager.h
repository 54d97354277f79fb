// PluginCallBackManager: the placement controller's test screen's listener. It subscribes to
// all four of the controller's slots from its creation until it is disabled, counts the test
// reward and opens the "no ads" alert.
#pragma once

#include "platform/core/reflect.h"
#include "platform/core/signal.h"

class PluginCallBackManager : public eng::Component {
    TRACTOR_COMPONENT(PluginCallBackManager)
public:
    /// The test counter a reward adds 20 to.
    int coins = 0;
    /// The alert shown when no rewarded ad is ready.
    eng::Template noAdsAlert;

    void onCreate() override;
    void onDisable() override;

private:
    void rewarded();
    void noVideo();
    eng::Subscription load_, reward_, cancel_, noVideo_;
};
