// The placement controller: what each state shows, the settings-store switch, and its
// notification slots.
#include "ads/ad_controller.h"
#include "ads/ad_fixture.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/settings.h"

namespace ads_test {
namespace {

using S = AdConstants::States;

class Controller : public AdRig {
protected:
    AdController* make() {
        eng::SceneObject* o = eng::engine().persistentScene().createObject("AdController");
        return o->add<AdController>();
    }
    // Sums over all the ads created for a kind, because each load makes a new object with its own
    // counter. The total keeps growing through a test, so callers compare it before and after a
    // step.
    int shows(FullScreenKind k) {
        int n = 0;
        for (auto& a : net->ads(k)) n += a->shows;
        return n;
    }
    /// Closes whatever interstitial is on screen and lets the next one load.
    void closeAll() {
        // An ad with a showing on its counter is taken to be the one on screen. Once it is closed
        // and replaced, the last ad has no showing and a second call leaves it alone.
        for (auto k : {FullScreenKind::StaticInterstitial, FullScreenKind::VideoInterstitial})
            if (auto a = last(k); a && a->shows) net->onThread([a] { a->raiseClosed(); });
        // These frames deliver the close to the adapter and let the replacement load, so the next
        // placement has an ad to show.
        pump(4);
    }
};

TEST_F(Controller, EachStateShowsItsKindOfAd) {
    startAds();
    AdController* c = make();
    struct Case {
        S state;
        int statics, videos, rewarded;
    };
    // The three numbers are the showings each state must add: OnGameOver with 0, 1, 0 adds one
    // video and nothing else. A state with three zeros must still become the current state.
    const Case cases[] = {
        {S::OnGameOver, 0, 1, 0}, {S::OnHalfSummaryMenu, 0, 1, 0}, {S::OnMainMenu, 1, 0, 0},  {S::OnRewarded, 0, 0, 1},
        {S::OnPlaying, 0, 0, 0},  {S::OnBecomeActive, 0, 0, 0},    {S::OnMoreGames, 0, 0, 0}, {S::Default, 0, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.state));
        const int s0 = shows(FullScreenKind::StaticInterstitial), v0 = shows(FullScreenKind::VideoInterstitial),
                  r0 = shows(FullScreenKind::Rewarded);
        c->ShowFullScreenAd(k.state);
        EXPECT_EQ(AdConstants::currentState, k.state);
        EXPECT_EQ(shows(FullScreenKind::StaticInterstitial) - s0, k.statics);
        EXPECT_EQ(shows(FullScreenKind::VideoInterstitial) - v0, k.videos);
        EXPECT_EQ(shows(FullScreenKind::Rewarded) - r0, k.rewarded);
        closeAll();
        // closeAll handles interstitials alone, so the rewarded ad is closed here and given a
        // second of frames before the next case starts.
        if (k.rewarded) {
            auto r = last(FullScreenKind::Rewarded);
            net->onThread([r] { r->raiseClosed(); });
            pumpSeconds(1.0);
        }
    }
}

TEST_F(Controller, PausePlacementsAlternateStaticAndVideo) {
    startAds();
    AdController* c = make();
    std::vector<char> seen;
    for (int i = 0; i < 4; ++i) {
        const int s0 = shows(FullScreenKind::StaticInterstitial);
        c->ShowFullScreenAd(S::OnPause);
        // The static counter decides the letter: 'v' is recorded when no static ad was added.
        seen.push_back(shows(FullScreenKind::StaticInterstitial) > s0 ? 's' : 'v');
        closeAll();
    }
    EXPECT_EQ(seen, (std::vector<char>{'s', 'v', 's', 'v'}));
    // Four placements leave the counter at 5, one more than their number.
    EXPECT_EQ(c->staticAdCount, 5);
}

TEST_F(Controller, DisablingAdsInTheSettingsStoreStopsEveryPlacement) {
    startAds();
    AdController* c = make();
    EXPECT_TRUE(AdConstants::shouldDisplayAds());
    EXPECT_TRUE(AdConstants::userConsentFunc() && AdConstants::shouldDisplayRateMenu() &&
                AdConstants::shouldDisplayCPMenu());
    // The banner is put on screen first, so that its hiding by disableAds can be seen.
    c->ShowBannerAd();
    auto banner = net->banners().at(0);
    EXPECT_TRUE(banner->shown);
    AdConstants::disableAds();
    EXPECT_FALSE(AdConstants::shouldDisplayAds());
    // The default of 1 makes a missing key fail: the 0 must really have been written to the store.
    EXPECT_EQ(eng::settings().getInt("ADS_KEY", 1), 0);
    EXPECT_FALSE(banner->shown) << "the controller hid the banner";
    c->ShowFullScreenAd(S::OnMainMenu);
    c->ShowFullScreenAd(S::OnGameOver);
    // This state would start a probe; that none is running is checked below.
    c->ShowFullScreenAd(S::InternetCheck);
    c->ShowBannerAd();
    EXPECT_EQ(shows(FullScreenKind::StaticInterstitial) + shows(FullScreenKind::VideoInterstitial), 0);
    EXPECT_FALSE(InternetCheck::Instance->probing());
    EXPECT_FALSE(banner->shown);
    // The rate menu and the cross promotion have switches of their own, still on after disableAds.
    // Each call turns its own off and the consent stays as it was.
    AdConstants::userHasRatedApp();
    AdConstants::userHasClickedCrossPromo();
    EXPECT_FALSE(AdConstants::shouldDisplayRateMenu());
    EXPECT_FALSE(AdConstants::shouldDisplayCPMenu());
    EXPECT_TRUE(AdConstants::userConsentFunc());
}

TEST_F(Controller, SlotsDropSubscribersThatAreGone) {
    // The subscription is declared after the counter its callback writes, so it is destroyed first
    // and no call can reach a counter that is gone.
    struct Subscriber {
        int calls = 0;
        eng::Subscription sub;
    };
    auto kept = std::make_unique<Subscriber>();
    auto gone = std::make_unique<Subscriber>();
    kept->sub = AdController::gaveRewardMethod.subscribe([s = kept.get()] { ++s->calls; });
    gone->sub = AdController::gaveRewardMethod.subscribe([s = gone.get()] { ++s->calls; });
    AdController* c = make();
    // Set by hand to show that GaveReward clears it besides calling the subscribers.
    AdConstants::sawRewardedAd = true;
    c->GaveReward();
    EXPECT_EQ(kept->calls, 1);
    EXPECT_EQ(gone->calls, 1);
    EXPECT_FALSE(AdConstants::sawRewardedAd);
    gone.reset();  // destroyed without unsubscribing
    c->GaveReward();
    EXPECT_EQ(kept->calls, 2);
    // The slot is static and outlives the test; with the last subscription dropped it must be
    // empty again.
    kept->sub.reset();
    EXPECT_FALSE(AdController::gaveRewardMethod.hasSubscribers());
}

TEST_F(Controller, WithoutSceneLoaderTheControllerSaysWhatIsMissing) {
    make();
    // The two messages come after a wait, and 1.2 s, or 36 frames, covers it.
    pumpSeconds(1.2);
    const auto& r = eng::log().recent();
    ASSERT_GE(r.size(), 2u);
    // The text is expected in the last two entries, in this order, so nothing else may be logged
    // after it.
    EXPECT_NE(r[r.size() - 2].find("You might haven't written code for scene loading in PluginCallBackManager"),
              std::string::npos);
    EXPECT_NE(r.back().find("-> Add SceneLoadingScript Logic in PluginCallBackManager"), std::string::npos);
}

}  // namespace
}  // namespace ads_test
