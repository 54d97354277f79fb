// AdsManager: the one entry point through which the game's screens ask for ads. It remembers
// what a rewarded ad was asked for and routes the outcome back to the screen that wanted it.
//
// No ad network is linked into the game yet, so every "is loaded" query answers false and every
// show request shows nothing. The three loaded-ad queries are virtual: the network adapter
// plugs in behind them, and tests script them.
#pragma once

#include "platform/core/component.h"

class AdsManager : public eng::Component {
    TRACTOR_COMPONENT(AdsManager)
public:
    static AdsManager* instance;
    /// The pending rewarded ad was asked for to unlock a level.
    static bool isUnLockLevel;
    /// The pending rewarded ad was asked for to revive the player.
    static bool isRevive;

    void onCreate() override;
    void onFirstFrame() override;
    void onDestroy() override;

    /// Clears the pending reward purpose.
    void ResetBols();
    /// A rewarded ad is loaded and can be shown at once.
    bool isAdReady();
    /// Shows the rewarded ad, or the menu's no-video pop-up when none is loaded.
    void ShowRewardedAdd();
    void RequestBanner();
    void RemoveBanner();
    void RequestInterstitial();
    /// A menu interstitial may be shown now. The very first call of a new save marks the save as
    /// no longer first-time, saves it and answers false.
    bool isMenuAdReadyToShow();
    /// Shows the video interstitial when one is available, except on a first-time save.
    void showChartBoostInterstial();
    /// A video interstitial is available or the static interstitial is loaded.
    bool isGamePlayAdReadyToShow();
    /// Shows the video interstitial, else the static one; then hides the banner.
    void ShowPlacementAd();
    /// Shows a placement ad when the static interstitial is loaded; true when it did.
    bool ShowPlacementAdForReset();
    /// The outcome of a rewarded ad, routed by the pending purpose.
    void admobRewardedAdCallBack(bool isSucces);

protected:
    /// The rewarded ad is loaded.
    virtual bool rewardedAdLoaded() { return false; }
    /// The static interstitial is loaded.
    virtual bool staticInterstitialLoaded() { return false; }
    /// A video interstitial is available.
    virtual bool videoInterstitialAvailable() { return false; }
};
