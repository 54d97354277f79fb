// The adapter's loading, showing and reloading rules, and that SDK events reach the game only
// on the main thread.
#include "ads/ad_fixture.h"
#include "ads/bg_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_dispatcher.h"
#include "platform/core/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"
#include "state/m_constants.h"

namespace ads_test {
namespace {

using Fill = eng::ads::TestNetwork::Fill;

class Adapter : public AdRig {};

TEST_F(Adapter, StartUpLoadsEveryKindAndTheNativeBannerHidesItselfOnLoad) {
    startAds();
    EXPECT_TRUE(facade->isGamePlayAdReadyToShow());
    EXPECT_TRUE(adapter->IsStaticAdAvailAble());
    EXPECT_TRUE(adapter->IsVideoAdAvailAble());
    EXPECT_TRUE(adapter->isAdmobRewardedAdLoaded);
    auto banners = net->banners();
    // The start creates two banners, and the tests rely on their order: index 0 is the ordinary
    // one and index 1 the medium rectangle used as native banner.
    ASSERT_EQ(banners.size(), 2u);
    EXPECT_EQ(banners[1]->size, eng::ads::AdSize::MediumRectangle());
    // Set by hand, so that the false expected below can come only from the handling of the load
    // event.
    banners[1]->shown = true;
    net->onThread([b = banners[1]] { b->raiseLoaded(); });
    pump(2);
    EXPECT_TRUE(MConstants::ISNATIVE_AD_LOADED);
    EXPECT_FALSE(banners[1]->shown);
}

TEST_F(Adapter, LimitAdsKeepsVideoAndRewardedAway) {
    // Set before the start, because the first loads are requested there.
    AdConstants::limitAds = true;
    startAds();
    EXPECT_TRUE(net->ads(FullScreenKind::VideoInterstitial).empty());
    EXPECT_TRUE(net->ads(FullScreenKind::Rewarded).empty());
    EXPECT_FALSE(adapter->IsVideoAdAvailAble());
    // Asking for a show with nothing loaded must not bring in a request through the back door
    // either, so the lists are checked again afterwards.
    adapter->ShowVideoAd();
    adapter->ShowRewardedAd();
    pump(3);
    EXPECT_TRUE(net->ads(FullScreenKind::VideoInterstitial).empty());
    EXPECT_TRUE(net->ads(FullScreenKind::Rewarded).empty());
    EXPECT_EQ(net->ads(FullScreenKind::StaticInterstitial).size(), 1u);  // static ones are not limited
}

TEST_F(Adapter, TestModeUsesTheNetworksTestUnitsExceptForTheNativeBanner) {
    // The mode is set in the configure step, while the object is still inactive; the unit ids are
    // chosen once it becomes active.
    startAds(true, [](eng::SceneObject& o) { o.get<AdsManager>()->testMode = true; });
    EXPECT_EQ(adapter->admobBanner, net->testBannerUnitId());
    EXPECT_EQ(adapter->admobStatic, net->testUnitId(FullScreenKind::StaticInterstitial));
    // In test mode both interstitial kinds share the static test unit.
    EXPECT_EQ(adapter->admobInterstitial, adapter->admobStatic);
    EXPECT_EQ(adapter->admobRewarded, net->testUnitId(FullScreenKind::Rewarded));
    // The native banner keeps the id that startAds gave it, test mode or not.
    EXPECT_EQ(adapter->admobNativeBanner, "ca-app-pub-1111111111111111/2222222205");
    EXPECT_EQ(last(FullScreenKind::Rewarded)->unitId, adapter->admobRewarded);
}

TEST_F(Adapter, ClosingAnInterstitialAsksOnlyForAnotherOfItsKind) {
    startAds();
    for (FullScreenKind kind : {FullScreenKind::StaticInterstitial, FullScreenKind::VideoInterstitial}) {
        SCOPED_TRACE(int(kind));
        // Counted afresh in each round, since the round before has added an ad of its own kind.
        const size_t statics = net->ads(FullScreenKind::StaticInterstitial).size();
        const size_t videos = net->ads(FullScreenKind::VideoInterstitial).size();
        // This shared pointer keeps the ad readable after the adapter has replaced it, which the
        // destroyed check at the end needs.
        auto shown = last(kind);
        if (kind == FullScreenKind::StaticInterstitial)
            adapter->ShowStaticAd();
        else
            adapter->ShowVideoAd();
        EXPECT_EQ(shown->shows, 1);
        // A show asked for while it is on screen does not replace it.
        adapter->ShowStaticAd();
        adapter->ShowVideoAd();
        pump(3);
        EXPECT_FALSE(shown->destroyed);
        net->onThread([shown] { shown->raiseClosed(); });
        pump(3);
        const bool wasStatic = kind == FullScreenKind::StaticInterstitial;
        // The closed kind grows by one and the other stays: after a static ad the counts are
        // statics + 1 and videos + 0.
        EXPECT_EQ(net->ads(FullScreenKind::StaticInterstitial).size(), statics + (wasStatic ? 1 : 0));
        EXPECT_EQ(net->ads(FullScreenKind::VideoInterstitial).size(), videos + (wasStatic ? 0 : 1));
        EXPECT_TRUE(shown->destroyed);
    }
}

TEST_F(Adapter, ANoFillIsRetriedWithAGrowingBoundedWait) {
    // Set before the start, so the very first request already fails and the waits begin there.
    net->autoFill = Fill::NoFill;
    startAds();
    // A retry creates a new ad and does not load the old one again, so the length of the list
    // counts the requests.
    EXPECT_EQ(last(FullScreenKind::Rewarded)->loads, 1);
    const size_t first = net->ads(FullScreenKind::Rewarded).size();
    pumpSeconds(2.2);  // first wait: 2 s
    EXPECT_EQ(net->ads(FullScreenKind::Rewarded).size(), first + 1);
    // The second wait began about 0.2 s before this call, so some 2.4 s of its 4 s are over and no
    // request is due. The 2.0 s that follow bring it to about 4.4 s, and the retry has happened.
    pumpSeconds(2.2);  // second wait: 4 s
    EXPECT_EQ(net->ads(FullScreenKind::Rewarded).size(), first + 1);
    pumpSeconds(2.0);
    EXPECT_EQ(net->ads(FullScreenKind::Rewarded).size(), first + 2);
    // The third wait is 8 s. The change is made while it runs, so the request at its end is the
    // first one to be filled.
    net->autoFill = Fill::Fill;
    pumpSeconds(8.2);
    EXPECT_EQ(net->ads(FullScreenKind::Rewarded).size(), first + 3);
    EXPECT_TRUE(adapter->isAdmobRewardedAdLoaded);
    // Longer than a further doubled wait of 16 s would be, so a retry still pending after the fill
    // would show up here.
    pumpSeconds(20.0);
    EXPECT_EQ(net->ads(FullScreenKind::Rewarded).size(), first + 3) << "a filled ad is not asked for again";
    bool logged = false;
    for (const std::string& l : eng::log().recent())
        logged |= l.find("AdFailedToLoadEventArgs = No fill") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(Adapter, OfflineNothingIsRequested) {
    // The local server now answers 503, which the probe takes as no internet.
    startAds(false);
    EXPECT_FALSE(InternetCheck::Instance->isInternetAvailable);
    EXPECT_TRUE(net->ads(FullScreenKind::Rewarded).empty());
    EXPECT_TRUE(net->banners().empty());
    // Explicit calls are held to the same rule as the start: they create neither an ad nor a
    // banner.
    adapter->ShowStaticAd();
    facade->RequestBanner();
    pump(3);
    EXPECT_TRUE(net->ads(FullScreenKind::StaticInterstitial).empty());
    EXPECT_TRUE(net->banners().empty());
}

TEST_F(Adapter, BannerEventsAreHandledOnTheMainThreadAndPlaceTheBackdrop) {
    eng::UIRect* top = nullptr;
    startAds(true, [&](eng::SceneObject& o) {
        eng::SceneObject* canvas = eng::engine().persistentScene().createObject("Backdrops", &o);
        canvas->add<eng::Canvas>();
        eng::SceneObject* panel = eng::engine().persistentScene().createObject("Top", canvas);
        top = panel->add<eng::UIRect>();
        auto* bg = o.add<BgManager>();
        bg->rectTransformTop = top;
    });
    auto banner = net->banners().at(0);
    // Switched off by hand, so its return to active must come from the event raised next.
    top->object().setActive(false);
    net->onThread([banner] { banner->raiseLoaded(); });
    // Settling lets the network's thread finish posting but runs no frame, so the callback is
    // still queued in the dispatcher when the next two lines look.
    net->settle();
    EXPECT_FALSE(top->object().activeSelf()) << "nothing happens on the SDK's thread";
    EXPECT_GE(eng::dispatcher().pending(), 1u);
    pump(1);
    EXPECT_TRUE(top->object().activeSelf());
    // A banner that loads while it may not stay visible is hidden with its backdrop.
    adapter->showBannerWhenLoaded = false;
    banner->shown = true;
    net->onThread([banner] { banner->raiseLoaded(); });
    pump(1);
    EXPECT_FALSE(banner->shown);
    EXPECT_FALSE(top->object().activeSelf());
}

}  // namespace
}  // namespace ads_test
