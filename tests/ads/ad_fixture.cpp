/*
 * Resets the engine, log, dispatcher and settings for each test, installs a scripted network and
 * subscribes three recording screens to the facade's outcomes. startAds then builds the
 * advertising object against a local server that answers 200 or 503. The waiting helpers go
 * through pump, which settles the network's threads before each engine frame, so an event raised
 * on a thread is already posted when that frame runs. A test that changes the network's behaviour
 * for the first loads does it before startAds.
 */
#include "ads/ad_fixture.h"

#include <chrono>
#include <thread>

#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_dispatcher.h"
#include "platform/core/scene_object.h"
#include "platform/core/settings.h"
#include "state/m_constants.h"
#include "support/engine_fixture.h"

namespace ads_test {

void ScreenStandIn::listen(AdsManager::RewardPurpose purpose, std::string paid, std::string declined) {
    outcome = AdsManager::rewardOutcome(purpose).subscribe([this, paid, declined](bool watched) {
        // With an empty declined name an unwatched ad leaves no entry, while a watched one is
        // logged in either case.
        if (watched || !declined.empty()) log.push_back(watched ? paid : declined);
    });
}

void AdRig::SetUp() {
    eng::engine().reset();
    eng::log().echo = false;
    eng::log().clearRecent();
    eng::dispatcher().clear();
    eng::settings().clear();
    dataDir = test_support::freshDataDir("ads");
    auto n = std::make_unique<eng::ads::TestNetwork>();
    // Taken before the move: setNetwork receives the ownership and net stays a plain view of it.
    net = n.get();
    eng::ads::setNetwork(std::move(n));
    using P = AdsManager::RewardPurpose;
    hud = {};
    levels = {};
    menu = {};
    hud.listen(P::Revive, "Revive", "GameOverByNoRevive");
    levels.listen(P::UnlockLevel, "UnlockLevel");
    menu.listen(P::GarageReward, "CONGRATS_POPUP");
    menu.noVideo = AdsManager::noRewardedVideo.subscribe([this] { menu.log.emplace_back("NO_VIDEO_POPUP"); });
}

void AdRig::TearDown() {
    test_support::endTest(dataDir);
    eng::ads::setNetwork(nullptr);
    // Cleared after the network is dropped, so what it posted until then does not stay queued for
    // the next test.
    eng::dispatcher().clear();
    server.reset();
}

void AdRig::startAds(bool online, const std::function<void(eng::SceneObject&)>& configure) {
    server = std::make_unique<LocalServer>(online ? 200 : 503);
    eng::SceneObject* o = eng::engine().persistentScene().createObject("Advertising");
    // Inactive while it is built, so the probe's URL, the unit ids and the configure step are in
    // place before activation.
    o->setActive(false);
    facade = o->add<AdsManager>();
    auto* probe = o->add<InternetCheck>();
    probe->probeUrl = server->url();
    o->add<MediationInitialization>();
    adapter = o->add<AdmobAdListener>();
    adapter->gp_admobBanner = "ca-app-pub-1111111111111111/2222222201";
    adapter->gp_admobStatic = "ca-app-pub-1111111111111111/2222222202";
    adapter->gp_admobInterstitial = "ca-app-pub-1111111111111111/2222222203";
    adapter->gp_admobRewarded = "ca-app-pub-1111111111111111/2222222204";
    adapter->gb_admobNativeBanner = "ca-app-pub-1111111111111111/2222222205";
    if (configure) configure(*o);
    o->setActive(true);
    pumpUntil([] { return InternetCheck::Instance && !InternetCheck::Instance->probing(); });
    pump(6);
}

void AdRig::pump(int frames) {
    for (int i = 0; i < frames; ++i) {
        net->settle();
        eng::engine().frame(1.0f / 30.0f);
    }
}

bool AdRig::pumpUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

// Adding 0.5 rounds to the nearest frame: 2.2 s gives 66 frames.
void AdRig::pumpSeconds(double seconds) { pump(static_cast<int>(seconds * 30.0 + 0.5)); }

// The entries come screen by screen, hud, levels, menu; the order of arrival holds within one
// screen.
std::vector<std::string> AdRig::outcomes() const {
    std::vector<std::string> all = hud.log;
    all.insert(all.end(), levels.log.begin(), levels.log.end());
    all.insert(all.end(), menu.log.begin(), menu.log.end());
    return all;
}

}  // namespace ads_test
