// The process's exit after house ads were shown. The network's worker raised events while the
// exit destroyed the statics: the dispatcher it posts to went first and its queue was written
// after being freed, which aborted about one run in 40 with a corrupted heap. Each run here is a
// fresh process (a death test's child) that leaves through exit() with the network still
// installed, so the statics go as at the end of main: once with a network that raises an event
// as it is stopped (the AddressSanitizer run sees the old fault every time), and ten times after
// the sequence that showed it (the game's advertising object; a banner tapped, a placement ad
// installed and closed, a pause ad installed, and the exit at once while the worker raises its
// events). The suite runs these under ASan and TSan too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "ads/admob_ad_listener.h"
#include "ads/ads_manager.h"
#include "ads/internet_check.h"
#include "ads/local_server.h"
#include "platform/ads/ad_network_setup.h"
#include "platform/ads/house_ad_screen.h"
#include "platform/ads/house_network.h"
#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/main_thread_dispatcher.h"
#include "platform/core/scene_object.h"
#include "platform/core/template_library.h"
#include "support/engine_fixture.h"

namespace ads_test {
namespace {

/// Frames of 1/30 s with a little real time for the worker, until `done` (bounded).
bool frames(const std::function<bool()>& done, int limit = 900) {
    for (int i = 0; i < limit && !done(); ++i) {
        eng::engine().frame(1.0f / 30.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}
void frameSeconds(float seconds) {
    int n = static_cast<int>(seconds * 30.0f);
    frames([&] { return n-- <= 0; });
}

eng::ads::HouseAdScreen* screen() {
    eng::SceneObject* o = eng::engine().find("HouseAds");
    return o ? o->get<eng::ads::HouseAdScreen>() : nullptr;
}
/// The data folder of one run, named after the test process (a child's parent).
std::filesystem::path runDir(int pid, int run) {
    return std::filesystem::temp_directory_path() /
           ("tractor_ads_exit_" + std::to_string(pid) + "_" + std::to_string(run));
}
bool fullScreenUp() {
    auto* net = dynamic_cast<eng::ads::HouseNetwork*>(eng::ads::network());
    return net && net->onScreen().has_value();
}

/// The child's whole life: a non-zero exit says which step did not happen.
[[noreturn]] void playAndExit(int run) {
    test_support::freshEngine(test_support::gameContentDir());
    eng::setDataDir(runDir(::getppid(), run));
    static LocalServer probe(200);  // lives through the exit: its thread never sees a freed server
    std::string err;
    eng::SceneObject* advertising = eng::engine().templates().get("Advertising", err);
    eng::SceneObject* facade = eng::engine().templates().get("AdsManager", err);
    if (!advertising || !facade) std::exit(2);
    advertising->get<InternetCheck>()->probeUrl = probe.url();
    // Every load fills, so each step of the sequence happens in every run.
    auto* network = advertising->get<eng::ads::AdNetworkSetup>();
    network->fillRate = 1.0f;
    network->loadFailureRate = 0.0f;
    eng::engine().instantiate(*facade);
    eng::engine().instantiate(*advertising);
    if (!frames([] { return AdmobAdListener::instance && AdmobAdListener::instance->IsStaticAdAvailAble(); }))
        std::exit(3);

    AdsManager& ads = *AdsManager::instance;
    ads.RequestBanner();
    ads.ShowHideNativeAd(true);
    if (!frames([] { return eng::engine().find("HouseAds/Content/Banner") != nullptr; })) std::exit(4);
    screen()->TapBanner(0);
    frameSeconds(1.0f);
    ads.ShowPlacementAd();
    if (!frames(fullScreenUp)) std::exit(5);
    screen()->Install();
    frameSeconds(6.0f);
    screen()->Close();
    if (!frames([] { return !fullScreenUp(); })) std::exit(6);
    frames([] { return AdmobAdListener::instance->IsStaticAdAvailAble(); });
    ads.ShowPauseAd();
    eng::engine().frame(1.0f / 30.0f);
    if (screen()) screen()->Install();
    std::exit(0);  // the worker is raising the pause ad's events right now
}

/// A network whose thread raises an event every millisecond and is raising one when it is told
/// to stop: that event still arrives (is posted) before the thread ends, as the house network's worker finishes the
/// event it is raising. At the exit that happens while the network is dropped, whatever the timing, so the
/// AddressSanitizer run sees a dispatcher gone before it every time.
class LastWord : public eng::ads::AdNetwork {
public:
    LastWord()
        : thread_([this] {
              for (; !stop_; std::this_thread::sleep_for(std::chrono::milliseconds(1))) eng::dispatcher().post([] {});
              eng::dispatcher().post([] {});
          }) {}
    ~LastWord() override { shutdown(); }
    void shutdown() override {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    void initialize(std::function<void(const eng::ads::InitializationStatus&)>) override {}
    std::shared_ptr<eng::ads::BannerView> createBanner(const std::string&, eng::ads::AdSize, eng::ads::AdPosition,
                                                       eng::ads::BannerEvents) override {
        return nullptr;
    }
    std::shared_ptr<eng::ads::FullScreenAd> createFullScreen(eng::ads::FullScreenKind, const std::string&,
                                                             eng::ads::FullScreenEvents) override {
        return nullptr;
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(AdsExit, ANetworkRaisingAnEventAtTheExitLeavesTheHeapWhole) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            eng::ads::setNetwork(std::make_unique<LastWord>());
            frameSeconds(0.2f);  // the dispatcher drains what the thread raised, as in a game
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(AdsExit, AfterHouseAdsTheExitLeavesTheHeapWhole) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // each child starts as a new process
    for (int run = 0; run < 10; ++run) {
        EXPECT_EXIT(playAndExit(run), ::testing::ExitedWithCode(0), "") << run;
        std::filesystem::remove_all(runDir(::getpid(), run));
    }
}

}  // namespace
}  // namespace ads_test
