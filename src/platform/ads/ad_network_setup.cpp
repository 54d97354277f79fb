/*
 * Installs an ad network when its component is created, built from the component's authored
 * fields. The first component claims the shared instance pointer, and a later copy destroys itself
 * while the first exists. The network is handed to setNetwork only once it is fully configured,
 * since from then on it takes part in the engine's frame.
 */
#include "platform/ads/ad_network_setup.h"

#include "platform/ads/house_network.h"
#include "platform/ads/test_network.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/os/url_opener.h"

namespace eng::ads {

void AdNetworkSetup::reflect(Reflect<AdNetworkSetup>& r) {
    r.field("network", &AdNetworkSetup::network)
        .field("fillRate", &AdNetworkSetup::fillRate)
        .field("loadFailureRate", &AdNetworkSetup::loadFailureRate)
        .field("showFailureRate", &AdNetworkSetup::showFailureRate)
        .field("minLatency", &AdNetworkSetup::minLatency)
        .field("maxLatency", &AdNetworkSetup::maxLatency)
        .field("serverUrl", &AdNetworkSetup::serverUrl)
        .field("serverTimeout", &AdNetworkSetup::serverTimeout)
        .field("closeAfter", &AdNetworkSetup::closeAfter)
        .field("skipAfter", &AdNetworkSetup::skipAfter)
        .field("creatives", &AdNetworkSetup::creatives);
}
TRACTOR_REGISTER(AdNetworkSetup);

AdNetworkSetup* AdNetworkSetup::instance = nullptr;

void AdNetworkSetup::onDestroy() {
    // A second copy is destroyed too, and must not clear the pointer to the one in charge.
    if (instance == this) instance = nullptr;
}

void AdNetworkSetup::onCreate() {
    if (instance && instance != this) {
        object().setActive(false);  // the object's later behaviours never start
        engine().destroy(&object());
        return;
    }
    instance = this;
    // Tested after the claim, so this component is the instance even when its settings go unused.
    if (ads::network()) return;
    if (network == NetworkKind::Test) {
        setNetwork(std::make_unique<TestNetwork>());
        return;
    }
    HouseSettings s;
    s.fillRate = fillRate, s.loadFailureRate = loadFailureRate, s.showFailureRate = showFailureRate;
    s.minLatency = minLatency, s.maxLatency = maxLatency;
    s.serverTimeout = serverTimeout, s.closeAfter = closeAfter, s.skipAfter = skipAfter;
    s.catalogue = engine().contentDir / creatives;
    // rfind with position 0 matches only at the start of the text and by exact case, so a scheme
    // in capitals is refused. An empty address passes and leaves the setting empty.
    if (!serverUrl.empty() && serverUrl.rfind("http://", 0) != 0 && serverUrl.rfind("https://", 0) != 0)
        logWarning("AdNetworkSetup: the ad server address '" + serverUrl +
                   "' is not http or https; only the local creatives serve");
    else
        s.serverUrl = serverUrl;
    auto house = std::make_unique<HouseNetwork>(std::move(s));
    house->openLink = [](const std::string& url) { UrlOpener::open(url); };  // scheme allow-list, no shell
    setNetwork(std::move(house));
}

}  // namespace eng::ads
