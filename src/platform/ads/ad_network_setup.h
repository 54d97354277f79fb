// AdNetworkSetup: chooses and configures the ad network at start-up, from authored fields on
// the advertising object. The house network serves the desktop build; the test network is for
// test scenes. A network already installed (a test installed its own) is kept. It is the first
// behaviour of the advertising object.
#pragma once

#include <string>

#include "platform/core/reflect.h"

namespace eng::ads {

enum class NetworkKind { House, Test };

class AdNetworkSetup : public Component {
    TRACTOR_COMPONENT(AdNetworkSetup)
public:
    NetworkKind network = NetworkKind::House;
    float fillRate = 0.9f;
    float loadFailureRate = 0.0f;
    float showFailureRate = 0.0f;
    float minLatency = 0.3f;
    float maxLatency = 1.2f;
    /// Ad server address (http or https); empty: only the local creatives.
    std::string serverUrl;
    float serverTimeout = 5.0f;
    /// Seconds before a static interstitial can be closed, and a video skipped.
    float closeAfter = 5.0f;
    float skipAfter = 5.0f;
    /// The local creatives, under the content folder.
    std::string creatives = "ads/creatives.json";

    /// The advertising object in charge; a second copy (its scene loaded again) removes itself
    /// before its other behaviours start.
    static AdNetworkSetup* instance;

    void onCreate() override;
    void onDestroy() override;
};

}  // namespace eng::ads

TRACTOR_ENUM(eng::ads::NetworkKind, House, Test)
