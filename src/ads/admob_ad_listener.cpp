/*
 * Loads and shows the two banners, the two interstitials and the rewarded ad, and moves the SDK's
 * callbacks to the dispatcher before they touch any state. Each new ad raises the generation
 * number of its kind and its callbacks carry that number, so events of a replaced ad are dropped.
 * loadAds starts the first requests; later ones follow from a close, a failed load or a show call
 * that finds nothing ready. Interstitials are guarded by their opened flags, and a rewarded ad by
 * a showing record that lets at most one outcome per showing reach AdsManager.
 */
#include "ads/admob_ad_listener.h"

#include <algorithm>
#include <functional>

#include "ads/ad_constants.h"
#include "ads/ads_manager.h"
#include "ads/bg_manager.h"
#include "ads/internet_check.h"
#include "ads/mediation_initialization.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_dispatcher.h"
#include "state/m_constants.h"

using eng::ads::AdError;
using eng::ads::FullScreenEvents;
using eng::ads::FullScreenKind;

AdmobAdListener* AdmobAdListener::instance = nullptr;

void AdmobAdListener::reflect(eng::Reflect<AdmobAdListener>& r) {
    using A = AdmobAdListener;
    r.field("showBannerWhenLoaded", &A::showBannerWhenLoaded)
        .field("rewardBasedEventHandlersSet", &A::rewardBasedEventHandlersSet);
    r.field("admobAppId", &A::admobAppId).field("admobBanner", &A::admobBanner).field("admobStatic", &A::admobStatic);
    r.field("admobInterstitial", &A::admobInterstitial).field("admobRewarded", &A::admobRewarded);
    r.field("admobNativeBanner", &A::admobNativeBanner);
    r.field("gp_admobAppId", &A::gp_admobAppId).field("gp_admobBanner", &A::gp_admobBanner);
    r.field("gp_admobStatic", &A::gp_admobStatic).field("gp_admobInterstitial", &A::gp_admobInterstitial);
    r.field("gp_admobRewarded", &A::gp_admobRewarded).field("gb_admobNativeBanner", &A::gb_admobNativeBanner);
    r.field("ios_admobAppId", &A::ios_admobAppId).field("ios_admobBanner", &A::ios_admobBanner);
    r.field("ios_admobStatic", &A::ios_admobStatic).field("ios_admobInterstitial", &A::ios_admobInterstitial);
    r.field("ios_admobRewarded", &A::ios_admobRewarded).field("ios_admobNativeBanner", &A::ios_admobNativeBanner);
    r.field("bannerPosition", &A::bannerPosition).field("nativeBannerPosition", &A::nativeBannerPosition);
    r.field("menuBannerPosition", &A::menuBannerPosition).field("gamePlayBannerPosition", &A::gamePlayBannerPosition);
    r.field("isSmartBanner", &A::isSmartBanner).field("userCompletedRewardedVideo", &A::userCompletedRewardedVideo);
    r.field("isAdmobRewardedAdLoaded", &A::isAdmobRewardedAdLoaded).field("loadRewardedAd", &A::loadRewardedAd);
    r.field("adViewed", &A::adViewed)
        .field("staticAdOpened", &A::staticAdOpened)
        .field("videoAdOpened", &A::videoAdOpened);
    r.op("loadAds", &A::loadAds).op("ShowBannerAd", &A::ShowBannerAd).op("HideBannerAd", &A::HideBannerAd);
    r.op("ShowNativeBannerAd", &A::ShowNativeBannerAd).op("HideNativeBannerAd", &A::HideNativeBannerAd);
    r.op("ShowStaticAd", &A::ShowStaticAd).op("ShowVideoAd", &A::ShowVideoAd).op("ShowRewardedAd", &A::ShowRewardedAd);
    r.op("IsVideoAdAvailAble", &A::IsVideoAdAvailAble).op("IsStaticAdAvailAble", &A::IsStaticAdAvailAble);
    r.op("IsRewardedAdLoaded", &A::IsRewardedAdLoaded).op("setPosition", &A::setPosition);
    r.op("RequestIntertialVideoAd", &A::RequestIntertialVideoAd).op("RequestBannerAd", &A::RequestBannerAd);
    r.op("RequestNativeBannerAd", &A::RequestNativeBannerAd);
}
TRACTOR_REGISTER(AdmobAdListener);

void AdmobAdListener::onCreate() {
    instance = this;
    // The gp_ ids become the working ids. loadAds may put test ids over them, so onCreate has to
    // run before loadAds or the test ids would be lost.
    admobAppId = gp_admobAppId;
    admobBanner = gp_admobBanner;
    admobStatic = gp_admobStatic;
    admobInterstitial = gp_admobInterstitial;
    admobRewarded = gp_admobRewarded;
    admobNativeBanner = gb_admobNativeBanner;
}

void AdmobAdListener::onDestroy() {
    // Posted callbacks look at instance before they run, so clearing it also stops work still
    // queued for this adapter.
    if (instance == this) instance = nullptr;
}

// ---- posting from SDK threads ------------------------------------------------------------------

template <class F>
std::function<void()> AdmobAdListener::posting(int kind, uint64_t gen, F work) {
    // The outer function may run on an SDK thread, so it only posts and reads nothing of the
    // adapter. The inner one checks when it runs: if gen_[kind] has moved from 3 to 4, an event
    // tagged 3 is dropped. Looking up instance instead of capturing a pointer keeps a late event
    // from reaching a destroyed adapter.
    return [kind, gen, work] {
        eng::dispatcher().post([kind, gen, work] {
            AdmobAdListener* self = instance;
            if (self && self->gen_[kind] == gen) std::invoke(work, *self);
        });
    };
}

template <class A, class F>
std::function<void(const A&)> AdmobAdListener::postingWith(int kind, uint64_t gen, F work) {
    // arg is a reference that may end with the SDK's call, so the posted function captures its own
    // copy.
    return [kind, gen, work](const A& arg) {
        eng::dispatcher().post([kind, gen, work, arg] {
            AdmobAdListener* self = instance;
            if (self && self->gen_[kind] == gen) std::invoke(work, *self, arg);
        });
    };
}

// A missing InternetCheck counts as offline.
bool AdmobAdListener::online() const { return InternetCheck::Instance && InternetCheck::Instance->isInternetAvailable; }

// ---- start-up ----------------------------------------------------------------------------------

void AdmobAdListener::loadAds() {
    eng::ads::AdNetwork* net = eng::ads::network();
    // The ids must be replaced before LoadAdsNow runs, because each ad is given its id when it is
    // created. In test mode both interstitial kinds use the test unit of the static one.
    if (AdsManager::instance && AdsManager::instance->testMode && net) {
        admobBanner = net->testBannerUnitId();
        admobStatic = admobInterstitial = net->testUnitId(FullScreenKind::StaticInterstitial);
        admobRewarded = net->testUnitId(FullScreenKind::Rewarded);
    }
    // The adapter may be gone by the time the post runs, so instance is tested there and not here.
    eng::dispatcher().post([] {
        if (instance) instance->startRoutine(instance->LoadAdsNow());
    });
}

// Two separate switches decide what is loaded: removeAds holds back the banners and the static
// interstitial, limitAds the video and the rewarded ad. With removeAds true and limitAds false,
// the video is still requested, and the rewarded ad too if loadRewardedAd is set. When offline,
// this routine requests nothing and does not try again.
eng::Routine AdmobAdListener::LoadAdsNow() {
    if (online()) {
        const bool removeAds = AdsManager::instance && AdsManager::instance->removeAds;
        if (!removeAds) {
            RequestBannerAd();
            startRoutine(RequestInterstitialAd(Static));
        }
        if (!AdConstants::limitAds) {
            startRoutine(RequestInterstitialAd(Video));
            if (loadRewardedAd) startRoutine(RequestAdmobRewardedAd());
        }
        if (!removeAds) {
            RequestNativeBannerAd();
            // The native banner is hidden right after its request and once more when it has
            // loaded, so it waits for ShowNativeBannerAd.
            HideNativeBannerAd();
        }
    }
    co_await eng::nextFrame();
}

// ---- banner ------------------------------------------------------------------------------------

void AdmobAdListener::RequestBannerAd() {
    eng::ads::AdNetwork* net = eng::ads::network();
    // An existing view is kept, so a repeated call neither makes a second banner nor loads again.
    if (bannerView || !net) return;
    if (isSmartBanner) adSize = eng::ads::AdSize::SmartBanner();
    eng::ads::BannerEvents ev;
    // The number is raised as the event is bound, so the callback carries the generation of the
    // view created next.
    ev.loaded = posting(Banner, ++gen_[Banner], &AdmobAdListener::Banner_OnAdLoaded);
    bannerView = net->createBanner(admobBanner, adSize, bannerPosition, std::move(ev));
    bannerView->loadAd({});
}

// Called after a load, a show or a move, so that the backdrop follows the banner's current size
// and position.
void AdmobAdListener::placeBannerBackdrop() {
    if (BgManager::instance && bannerView)
        BgManager::instance->SetPosition(bannerView->widthInPixels(), bannerView->heightInPixels(), bannerPosition);
}

void AdmobAdListener::Banner_OnAdLoaded() {
    // The banner may finish loading when it is no longer wanted: RequestIntertialVideoAd may have
    // cleared showBannerWhenLoaded, or removeAds may have been set since the request.
    if (!showBannerWhenLoaded || (AdsManager::instance && AdsManager::instance->removeAds)) {
        HideBannerAd();
        return;
    }
    placeBannerBackdrop();
}

void AdmobAdListener::ShowBannerAd() {
    if (bannerView) {
        bannerView->show();
        AdsManager::adAnalysis.invoke("ADMOB_BANNER");
        AdConstants::showBannerAd = false;
        placeBannerBackdrop();
    } else if (online()) {
        // Nothing is shown by this call when there is no view yet. Banner_OnAdLoaded later decides
        // whether the new banner stays visible.
        RequestBannerAd();
    }
}

void AdmobAdListener::HideBannerAd() {
    // The view is hidden but kept, so the next ShowBannerAd can show it without a new request.
    if (bannerView) bannerView->hide();
    if (BgManager::instance) BgManager::instance->HideBg();
}

void AdmobAdListener::setPosition(bool isGamePlay) {
    // Without a view the wish is not remembered: bannerPosition keeps its old value.
    if (!bannerView) return;
    bannerPosition = isGamePlay ? eng::ads::AdPosition::TopRight : eng::ads::AdPosition::Top;
    bannerView->setPosition(bannerPosition);
    placeBannerBackdrop();
}

// Uses the configured positions, where setPosition has fixed ones. The choice is stored even
// before a view exists, so a banner requested later is created in the right place. An unchanged
// position returns early and leaves view and backdrop as they are.
void AdmobAdListener::placeBannerFor(bool isGamePlay) {
    const eng::ads::AdPosition want = isGamePlay ? gamePlayBannerPosition : menuBannerPosition;
    if (want == bannerPosition) return;
    bannerPosition = want;
    if (!bannerView) return;
    bannerView->setPosition(bannerPosition);
    placeBannerBackdrop();
}

// ---- native-style banner -----------------------------------------------------------------------

void AdmobAdListener::RequestNativeBannerAd() {
    MConstants::ISNATIVE_AD_LOADED = false;
    eng::ads::AdNetwork* net = eng::ads::network();
    if (nativeBannerView || !net) return;
    eng::ads::BannerEvents ev;
    // The generation is raised once for all three events. Raising it for each would make the first
    // two stale before the ad had even loaded.
    const uint64_t gen = ++gen_[Native];
    ev.loaded = posting(Native, gen, &AdmobAdListener::NativeBanner_OnAdLoaded);
    ev.opening = posting(Native, gen, &AdmobAdListener::HandleNativeBannerOpen);
    ev.closed = posting(Native, gen, &AdmobAdListener::NativeBanner_OnAdClosed);
    nativeBannerView =
        net->createBanner(admobNativeBanner, eng::ads::AdSize::MediumRectangle(), nativeBannerPosition, std::move(ev));
    nativeBannerView->loadAd({});
}

void AdmobAdListener::NativeBanner_OnAdLoaded() {
    eng::logInfo("Hide ad");
    MConstants::ISNATIVE_AD_LOADED = true;
    nativeBannerView->hide();
}

void AdmobAdListener::HandleNativeBannerOpen() {
    adViewed = true;
    eng::logInfo("NativeBannerOpen True");
}

void AdmobAdListener::NativeBanner_OnAdClosed() {
    eng::logInfo(std::string("Interstitial_OnAdClosed ") + (adViewed ? "True" : "False"));
    adViewed = false;  // the player is back; the next tap counts again
}

void AdmobAdListener::ShowNativeBannerAd() {
    if (nativeBannerView) {
        nativeBannerView->show();
        if (BgManager::instance)
            BgManager::instance->SetNativePosition(nativeBannerView->widthInPixels(),
                                                   nativeBannerView->heightInPixels(),
                                                   eng::ads::AdPosition::BottomLeft);
        AdsManager::adAnalysis.invoke("ADMOB_BANNER_NATIVE");
    } else if (online()) {
        // This only loads the banner. NativeBanner_OnAdLoaded hides it on arrival, so a later call
        // is needed to show it.
        RequestNativeBannerAd();
    }
}

void AdmobAdListener::HideNativeBannerAd() {
    if (!nativeBannerView) return;
    nativeBannerView->hide();
    if (BgManager::instance) BgManager::instance->HideNativeBg();
}

// ---- interstitials -----------------------------------------------------------------------------

eng::Routine AdmobAdListener::RequestInterstitialAd(Kind kind) {
    eng::ads::AdNetwork* net = eng::ads::network();
    const bool isStatic = kind == Static;
    // An ad of this kind that is on screen must not be replaced. The raised generation would drop
    // its close event, its opened flag would stay set, and that flag blocks both ShowStaticAd and
    // ShowVideoAd.
    if (net && !(isStatic ? staticAdOpened : videoAdOpened)) {
        // A reference to the member, so that the assignment below stores the new ad in the
        // adapter.
        std::shared_ptr<eng::ads::FullScreenAd>& ad = isStatic ? interstitialStatic : interstitialVideo;
        if (ad) ad->destroy();
        const uint64_t gen = ++gen_[kind];
        FullScreenEvents ev;
        ev.closed = posting(kind, gen, &AdmobAdListener::Interstitial_OnAdClosed);
        // Both kinds share the load handlers, so the lambda passes the kind along. The close
        // handler gets none and tells the kinds apart by their opened flags.
        ev.failedToLoad = postingWith<AdError>(
            kind, gen, [kind](AdmobAdListener& a, const AdError& e) { a.Interstitial_OnAdFailedToLoad(kind, e); });
        ev.loaded = posting(kind, gen, [kind](AdmobAdListener& a) { a.Interstitial_OnAdLoaded(kind); });
        ev.failedToShow = postingWith<AdError>(kind, gen, &AdmobAdListener::onInterstitialFailedToShow);
        ad = net->createFullScreen(isStatic ? FullScreenKind::StaticInterstitial : FullScreenKind::VideoInterstitial,
                                   isStatic ? admobStatic : admobInterstitial, std::move(ev));
        ad->loadAd({});
    }
    co_await eng::nextFrame();
}

void AdmobAdListener::ShowStaticAd() {
    // Either opened flag blocks both kinds, so one interstitial is not put over another. If the ad
    // is loaded but another is open, neither branch runs and the loaded ad is kept for a later
    // call.
    if (loaded(interstitialStatic) && !staticAdOpened && !videoAdOpened) {
        interstitialStatic->show();
        staticAdOpened = true;
        AdConstants::showAd = false;
        AdsManager::adAnalysis.invoke("ADMOB_STATIC");
    } else if (!loaded(interstitialStatic) && online()) {
        // Too late for this call: the new ad serves the next one.
        eng::dispatcher().post([] {
            if (instance) instance->startRoutine(instance->RequestInterstitialAd(Static));
        });
    }
}

void AdmobAdListener::ShowVideoAd() {
    // Under limitAds a video is neither shown nor loaded from here.
    if (AdConstants::limitAds) return;
    if (loaded(interstitialVideo) && !staticAdOpened && !videoAdOpened) {
        interstitialVideo->show();
        AdConstants::showAd = false;
        videoAdOpened = true;
        AdsManager::adAnalysis.invoke("ADMOB_VIDEO");
    } else if (!loaded(interstitialVideo) && online()) {
        eng::dispatcher().post([] {
            if (instance) instance->startRoutine(instance->RequestInterstitialAd(Video));
        });
    }
}

// A loaded video still counts as unavailable while limitAds is set.
bool AdmobAdListener::IsVideoAdAvailAble() { return !AdConstants::limitAds && loaded(interstitialVideo); }
bool AdmobAdListener::IsStaticAdAvailAble() { return loaded(interstitialStatic); }
bool AdmobAdListener::IsRewardedAdLoaded() { return loaded(rewardBasedVideo); }

// The show methods refuse to start while either flag is set, so a close finds at most one of them
// and that one names the ad. The flag has to be cleared before the request, because
// RequestInterstitialAd skips a kind that is still marked as open.
void AdmobAdListener::Interstitial_OnAdClosed() {
    if (staticAdOpened) {
        staticAdOpened = false;
        if (online()) startRoutine(RequestInterstitialAd(Static));
    }
    if (videoAdOpened) {
        videoAdOpened = false;
        if (!AdConstants::limitAds && online()) startRoutine(RequestInterstitialAd(Video));
    }
}

void AdmobAdListener::onInterstitialFailedToShow(const AdError& e) {
    eng::logWarning("Interstitial failed to show: " + e.message);
    Interstitial_OnAdClosed();  // nothing is on screen: clear the flag and ask for the next one
}

void AdmobAdListener::RequestIntertialVideoAd() {
    // Before mediation is ready, this requests no ad and asks for an internet check instead.
    // Clearing showBannerWhenLoaded also keeps a banner that loads afterwards hidden.
    if (!MediationInitialization::Instance || !MediationInitialization::Instance->isMediationInitialized) {
        showBannerWhenLoaded = false;
        if (InternetCheck::Instance) InternetCheck::Instance->CheckInternetAvailablity();
        return;
    }
    if (!IsVideoAdAvailAble()) startRoutine(RequestInterstitialAd(Video));
    // Asked only when none is loaded, because RequestInterstitialAd destroys the ad it replaces
    // and would throw a ready one away.
    if (!loaded(interstitialStatic)) startRoutine(RequestInterstitialAd(Static));
}

// ---- rewarded ----------------------------------------------------------------------------------

eng::Routine AdmobAdListener::RequestAdmobRewardedAd() {
    eng::ads::AdNetwork* net = eng::ads::network();
    // A showing in progress keeps its ad until its outcome is given.
    if (net && !rewardedShowing_) {
        if (rewardBasedVideo) rewardBasedVideo->destroy();
        // The old ad is gone, so the flag must not go on reporting it. It rises again when the new
        // ad's loaded event arrives.
        isAdmobRewardedAdLoaded = false;
        const uint64_t gen = ++gen_[Rewarded];
        FullScreenEvents ev;
        ev.loaded = posting(Rewarded, gen, &AdmobAdListener::HandleRewardBasedVideoLoaded);
        ev.failedToLoad = postingWith<AdError>(Rewarded, gen, &AdmobAdListener::HandleRewardBasedVideoFailedToLoad);
        ev.userEarnedReward =
            postingWith<eng::ads::Reward>(Rewarded, gen, &AdmobAdListener::HandleRewardBasedVideoRewarded);
        ev.closed = posting(Rewarded, gen, &AdmobAdListener::HandleRewardBasedVideoClosed);
        ev.failedToShow = postingWith<AdError>(Rewarded, gen, &AdmobAdListener::onRewardedFailedToShow);
        rewardBasedVideo = net->createFullScreen(FullScreenKind::Rewarded, admobRewarded, std::move(ev));
        request = {};
        rewardBasedVideo->loadAd(request);
    }
    co_await eng::nextFrame();
}

void AdmobAdListener::ShowRewardedAd() {
    if (loaded(rewardBasedVideo) && !rewardedShowing_) {
        AdConstants::showAd = false;
        // A new showing: nothing of an earlier one may decide its outcome.
        AdConstants::sawCompleteRewardedAd = false;
        rewardedShowing_ = true;
        // Numbers the showings, so that a ClosedReward routine still waiting can tell its own
        // showing from a later one.
        ++showing_;
        rewardedOutcomeGiven_ = false;
        closeWaiting_ = false;
        // This ad is used up by the showing, so availability drops now and not at the close.
        isAdmobRewardedAdLoaded = false;
        rewardBasedVideo->show();
        AdsManager::adAnalysis.invoke("ADMOB_REWARDED");
        return;
    }
    // Reached when no ad is ready and also when one is still showing. AdsManager hears of it in
    // both cases, but a new load is queued only outside a showing, whose ad has to stay.
    if (AdsManager::instance) AdsManager::instance->NoRewardedAdAvailable();
    if (!AdConstants::limitAds && online() && !rewardedShowing_)
        eng::dispatcher().post([] {
            if (instance) instance->startRoutine(instance->RequestAdmobRewardedAd());
        });
}

void AdmobAdListener::HandleRewardBasedVideoLoaded() {
    isAdmobRewardedAdLoaded = true;
    // After a success, the next failed load starts again from the shortest wait.
    retries_[Rewarded] = 0;
}

void AdmobAdListener::HandleRewardBasedVideoFailedToLoad(const AdError& e) {
    isAdmobRewardedAdLoaded = false;
    eng::logInfo("AdFailedToLoadEventArgs = " + e.message);
    OnAdFailedToLoad(e);
    retryLater(Rewarded);
}

eng::Routine AdmobAdListener::GaveReward() {
    // Only the showing in progress pays, and only once.
    if (rewardedShowing_ && !rewardedOutcomeGiven_) {
        // Set before the callback runs, so a second reward event for the same showing finds it
        // true and pays nothing.
        rewardedOutcomeGiven_ = true;
        AdConstants::isRewardedAd = false;
        AdConstants::sawRewardedAd = true;
        AdConstants::sawCompleteRewardedAd = true;
        if (AdsManager::instance) AdsManager::instance->admobRewardedAdCallBack(true);
        // If the close came first, ClosedReward is waiting and the showing ends here. If the
        // reward came first, the showing stays open until its close arrives.
        if (closeWaiting_) finishRewardedShowing();
    }
    co_await eng::nextFrame();
}

eng::Routine AdmobAdListener::ClosedReward() {
    // Ignores a close without a showing and a repeated close while the first one is still waiting.
    if (!rewardedShowing_ || closeWaiting_) co_return;
    // With the reward already given, the wait is skipped and the showing finishes at once.
    if (!AdConstants::sawCompleteRewardedAd && !rewardedOutcomeGiven_) {
        // Some SDKs report the reward just after the close; it still counts for a short while.
        closeWaiting_ = true;
        // Kept in the routine across the wait. If showing 5 closes, its late reward finishes it
        // and showing 6 begins before the wait is over, then 5 differs from 6 and the routine
        // leaves the new showing alone.
        const uint64_t showing = showing_;
        co_await eng::waitRealSeconds(kRewardGrace);
        // The reward came and finished this showing (and another may have begun since).
        if (showing != showing_ || !rewardedShowing_ || rewardedOutcomeGiven_) co_return;
        // No reward came within kRewardGrace, so the outcome is settled as false. It is marked
        // first, so that a reward arriving later cannot pay.
        rewardedOutcomeGiven_ = true;
        if (AdsManager::instance) AdsManager::instance->admobRewardedAdCallBack(false);
    }
    finishRewardedShowing();
    co_await eng::nextFrame();
}

// Once the showing is over, a late failure changes nothing. If the reward was already given, the
// showing ends without a second report.
void AdmobAdListener::onRewardedFailedToShow(const AdError& e) {
    if (!rewardedShowing_) return;
    eng::logWarning("Rewarded ad failed to show: " + e.message);
    // Nothing was watched: the showing ends as a close without reward.
    if (!rewardedOutcomeGiven_) {
        rewardedOutcomeGiven_ = true;
        if (AdsManager::instance) AdsManager::instance->admobRewardedAdCallBack(false);
    }
    finishRewardedShowing();
}

void AdmobAdListener::finishRewardedShowing() {
    AdConstants::sawCompleteRewardedAd = false;
    // Must be cleared before the next request runs, because RequestAdmobRewardedAd does nothing
    // while a showing is in progress.
    rewardedShowing_ = false;
    closeWaiting_ = false;
    if (rewardBasedVideo && !AdConstants::limitAds && online())
        eng::dispatcher().post([] {
            if (instance) instance->startRoutine(instance->RequestAdmobRewardedAd());
        });
}

// ---- load failures -----------------------------------------------------------------------------

void AdmobAdListener::Interstitial_OnAdFailedToLoad(Kind kind, const AdError& e) {
    eng::logInfo("AdFailedToLoadEventArgs = " + e.message);
    OnAdFailedToLoad(e);
    // Each kind has its own retry count and pending flag, so failing static ads do not lengthen
    // the wait for videos.
    retryLater(kind);
}

void AdmobAdListener::OnAdFailedToLoad(const AdError& e) {
    eng::logInfo("Load error string: " + e.fullText());
    eng::logInfo("Response info: " + e.responseInfo);
}

void AdmobAdListener::retryLater(Kind kind) {
    // One retry per kind may be pending, so a burst of failures starts a single timer. When
    // offline none is queued, and the count does not grow.
    if (retryPending_[kind] || !online()) return;
    // limitAds stops retries for video and rewarded ads, but static ones go on.
    if (kind != Static && AdConstants::limitAds) return;
    const int n = retries_[kind]++;
    // The wait doubles with each failure in a row: n from 0 to 4 gives 2, 4, 8, 16 and 32 seconds,
    // and from 5 on the result of 64 is cut to 60. Holding the shift at 5 also keeps it from
    // overflowing as the count grows.
    const float wait = std::min(60.0f, 2.0f * static_cast<float>(1 << std::min(n, 5)));
    retryPending_[kind] = true;
    // The values are passed as parameters because a coroutine copies those into its own frame.
    // Captures would live in the temporary lambda object, which is gone by the time the wait ends.
    startRoutine([](AdmobAdListener* self, Kind k, float seconds) -> eng::Routine {
        co_await eng::waitRealSeconds(seconds);
        // Cleared before the tests below, so that a retry given up here does not block the next
        // one.
        self->retryPending_[k] = false;
        // The connection and limitAds may have changed during the wait, so both are checked again
        // before a request.
        if (!self->online()) co_return;
        if (k == Static)
            self->startRoutine(self->RequestInterstitialAd(Static));
        else if (k == Video && !AdConstants::limitAds)
            self->startRoutine(self->RequestInterstitialAd(Video));
        else if (k == Rewarded && !AdConstants::limitAds)
            self->startRoutine(self->RequestAdmobRewardedAd());
    }(this, kind, wait));
}
