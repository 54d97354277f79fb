// Quitting never waits on the network: with the ad server or the connectivity probe hanging on a
// server that answers only after a minute, the game's exit (the network dropped, then every
// behaviour gone) takes well under a second.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ads/internet_check.h"
#include "ads/local_server.h"
#include "platform/ads/house_network.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace ads_test {
namespace {

TEST(Quit, NeverWaitsOnAHangingRequest) {
    for (const bool probe : {false, true}) {
        SCOPED_TRACE(probe ? "connectivity probe" : "ad server");
        eng::engine().reset();
        eng::log().echo = false;
        eng::log().clearRecent();
        LocalServer server(200, "{}", 60.0);
        if (probe) {
            eng::SceneObject* o = eng::engine().persistentScene().createObject("Advertising");
            o->setActive(false);
            auto* check = o->add<InternetCheck>();
            check->probeUrl = server.url();
            check->maxInternetCheckTimer = 30;
            o->setActive(true);
        } else {
            eng::ads::HouseSettings s;
            s.serverUrl = server.url();
            s.serverTimeout = 600.0f;  // authored far too long: bounded
            s.catalogue = TRACTOR_SOURCE_DIR "/content/ads/creatives.json";
            auto net = std::make_unique<eng::ads::HouseNetwork>(s);
            EXPECT_EQ(eng::log().recent().back(),
                      "House ads: the ad server time-out 600 s is outside 1-30 s; 30 s is used");
            net->initialize([](const eng::ads::InitializationStatus&) {});
            eng::ads::setNetwork(std::move(net));
        }
        for (int i = 0; i < 2000 && server.requests() == 0; ++i) {
            eng::engine().frame(1.0f / 30.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(server.requests(), 1);
        const auto start = std::chrono::steady_clock::now();
        eng::ads::setNetwork(nullptr);  // as the game's main does before it returns
        eng::engine().reset();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took.count(), 1.0);
    }
}

}  // namespace
}  // namespace ads_test
