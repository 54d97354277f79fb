// AdmobAdListener: the only code that talks to the ad SDK. It owns one banner, one native-style
// banner (a medium rectangle over a menu panel), one static and one video interstitial and one
// rewarded ad; loads them, shows them on request, reloads them after they close, keeps the
// banner backdrop in step and hands each rewarded showing's single outcome to the facade.
//
// Every SDK event handler only posts to the main-thread dispatcher; the posted work checks
// that the ad that raised the event is still the one this adapter owns, so a late event of a
// replaced ad changes nothing. A load that finds no fill is retried while online after 2, 4,
// 8 ... seconds of real time, at most 60. An interstitial on screen is never replaced by a new
// request.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ads/ad_sdk.h"
#include "platform/core/reflect.h"

class AdmobAdListener : public eng::Component {
    TRACTOR_COMPONENT(AdmobAdListener)
public:
    static AdmobAdListener* instance;

    bool showBannerWhenLoaded = true;
    bool rewardBasedEventHandlersSet = false;
    std::string admobAppId, admobBanner, admobStatic, admobInterstitial, admobRewarded, admobNativeBanner;
    std::string gp_admobAppId, gp_admobBanner, gp_admobStatic, gp_admobInterstitial, gp_admobRewarded,
        gb_admobNativeBanner;
    std::string ios_admobAppId, ios_admobBanner, ios_admobStatic, ios_admobInterstitial, ios_admobRewarded,
        ios_admobNativeBanner;
    eng::ads::AdRequest request;
    std::shared_ptr<eng::ads::BannerView> bannerView;
    std::shared_ptr<eng::ads::BannerView> nativeBannerView;
    std::shared_ptr<eng::ads::FullScreenAd> interstitialStatic;
    std::shared_ptr<eng::ads::FullScreenAd> interstitialVideo;
    std::shared_ptr<eng::ads::FullScreenAd> rewardBasedVideo;
    eng::ads::AdPosition bannerPosition = eng::ads::AdPosition::Top;
    eng::ads::AdPosition nativeBannerPosition = eng::ads::AdPosition::BottomLeft;
    /// Where the banner sits in the menu scene and during play: places that cover no button,
    /// counter or map of those screens.
    eng::ads::AdPosition menuBannerPosition = eng::ads::AdPosition::Bottom;
    eng::ads::AdPosition gamePlayBannerPosition = eng::ads::AdPosition::Bottom;
    bool isSmartBanner = false;
    eng::ads::AdSize adSize = eng::ads::AdSize::Banner();
    bool userCompletedRewardedVideo = false;
    /// A rewarded ad is loaded and not yet shown.
    bool isAdmobRewardedAdLoaded = false;
    bool loadRewardedAd = true;
    bool adViewed = false;
    bool staticAdOpened = false;
    bool videoAdOpened = false;

    void onCreate() override;
    void onDestroy() override;

    void loadAds();
    void ShowBannerAd();
    void HideBannerAd();
    void ShowNativeBannerAd();
    void HideNativeBannerAd();
    void ShowStaticAd();
    void ShowVideoAd();
    void ShowRewardedAd();
    bool IsVideoAdAvailAble();
    bool IsStaticAdAvailAble();
    bool IsRewardedAdLoaded();
    void setPosition(bool isGamePlay);
    /// Moves the banner (and its backdrop) to the menu's or the gameplay place.
    void placeBannerFor(bool isGamePlay);
    void RequestIntertialVideoAd();
    void RequestBannerAd();
    void RequestNativeBannerAd();
    /// The ads the adapter keeps: interstitials, rewarded video, banners.
    enum Kind { Static, Video, Rewarded, Banner, Native, KindCount };
    /// Creates and loads a new interstitial of `kind` (Static or Video) in place of the current
    /// one, unless one of that kind is on screen (its close asks for the next).
    eng::Routine RequestInterstitialAd(Kind kind);
    eng::Routine RequestAdmobRewardedAd();
    eng::Routine LoadAdsNow();
    eng::Routine GaveReward();
    eng::Routine ClosedReward();

    /// A rewarded showing has begun and its outcome has not been given yet.
    bool rewardedShowing() const { return rewardedShowing_; }
    /// Seconds a close waits for a reward that the SDK reports after it.
    static constexpr float kRewardGrace = 0.5f;

private:
    bool online() const;
    bool loaded(const std::shared_ptr<eng::ads::FullScreenAd>& ad) const { return ad && ad->isLoaded(); }
    /// An SDK handler's work: posted to the dispatcher, run on the main thread only while the
    /// adapter lives and the ad of `kind` that raised it (generation `gen`) is still current.
    /// `work` is a member function or a callable taking the adapter (and the event's value).
    template <class F>
    static std::function<void()> posting(int kind, uint64_t gen, F work);
    template <class A, class F>
    static std::function<void(const A&)> postingWith(int kind, uint64_t gen, F work);
    void placeBannerBackdrop();
    void retryLater(Kind kind);
    void finishRewardedShowing();

    // The SDK's event handlers, run on the main thread (posted by the SDK thread's handler).
    void Banner_OnAdLoaded();
    void NativeBanner_OnAdLoaded();
    void HandleNativeBannerOpen();
    void NativeBanner_OnAdClosed();
    /// A good load ends the back-off of its kind.
    void Interstitial_OnAdLoaded(Kind kind) { retries_[kind] = 0; }
    void Interstitial_OnAdFailedToLoad(Kind kind, const eng::ads::AdError& e);
    void Interstitial_OnAdClosed();
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const eng::ads::AdError& e);
    void HandleRewardBasedVideoRewarded(const eng::ads::Reward&) { startRoutine(GaveReward()); }
    void HandleRewardBasedVideoClosed() { startRoutine(ClosedReward()); }
    /// Logs the whole load error and what the network said about the request.
    void OnAdFailedToLoad(const eng::ads::AdError& e);
    void onInterstitialFailedToShow(const eng::ads::AdError& e);
    void onRewardedFailedToShow(const eng::ads::AdError& e);

    uint64_t gen_[KindCount] = {};
    int retries_[KindCount] = {};
    bool retryPending_[KindCount] = {};
    bool rewardedShowing_ = false;
    uint64_t showing_ = 0;  // counts rewarded showings: a close's grace wait belongs to one
    bool rewardedOutcomeGiven_ = false;
    bool closeWaiting_ = false;
};
