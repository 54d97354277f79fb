// The advertising object on the scripted test network, started the way the game starts it:
// the probe asks a local server, the SDK starts, the adapter loads. Stand-ins for the screens
// subscribe to the facade's outcomes as the real screens do and record every one.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_constants.h"
#include "ads/admob_ad_listener.h"
#include "ads/ads_manager.h"
#include "ads/internet_check.h"
#include "ads/local_server.h"
#include "ads/mediation_initialization.h"
#include "platform/ads/test_network.h"
#include "platform/core/component.h"

namespace ads_test {

/// A stand-in for a screen: it records, as the screen's operation name, what it is told.
struct ScreenStandIn {
    std::vector<std::string> log;
    eng::Subscription outcome, noVideo;
    /// Records `paid` for a watched ad of `purpose` and `declined` (if any) for one that was not.
    void listen(AdsManager::RewardPurpose purpose, std::string paid, std::string declined = {});
};

using eng::ads::FullScreenKind;

class AdRig : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Builds the advertising object and the facade; `configure` runs before they are active.
    void startAds(bool online = true, const std::function<void(eng::SceneObject&)>& configure = {});
    /// Frames of 1/30 s, each after the test network's threads have posted what they raise.
    void pump(int frames = 1);
    /// Frames until `done` holds (at most `limit`), letting real time pass for threads.
    bool pumpUntil(const std::function<bool()>& done, int limit = 3000);
    /// Real time passes (for the adapter's waits) at the fixed frame time.
    void pumpSeconds(double seconds);

    std::shared_ptr<eng::ads::TestFullScreenAd> last(FullScreenKind k) { return net->last(k); }
    /// Every outcome the screens received, in order.
    std::vector<std::string> outcomes() const;

    eng::ads::TestNetwork* net = nullptr;
    AdmobAdListener* adapter = nullptr;
    AdsManager* facade = nullptr;
    ScreenStandIn hud, levels, menu;
    std::unique_ptr<LocalServer> server;
    std::filesystem::path dataDir;
};

}  // namespace ads_test
