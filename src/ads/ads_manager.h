// AdsManager: the one entry point through which the game's screens ask for ads. It chooses the
// full-screen format of a placement, applies the first-time rule, remembers what a rewarded ad
// was asked for and raises its one outcome, typed by that purpose, to the screens that subscribe
// to it on enable: the level list's unlock, the HUD's revive (or the final game over), or the
// menu's reward pop-up. The SDK work is the network adapter's (AdmobAdListener).
//
// A revive asked for with no rewarded ad ready ends the level as a declined revive: the menu's
// no-video pop-up does not exist in a level. The adapter hands over exactly one outcome per
// showing; a late event of a showing already decided never reaches the facade.
//
// Replays: the loaded-ad queries and the rewarded outcomes go onto the engine's input tape while
// it records; while it plays, they come from it and no ad is asked for or shown.
#pragma once

#include <array>
#include <string>

#include "platform/core/component.h"
#include "platform/core/signal.h"

class AdsManager : public eng::Component {
    TRACTOR_COMPONENT(AdsManager)
public:
    static std::string INTERSTITIAL_ID, BANNER_ID, Native_ID;
    static std::string Zone_ID;
    static int adsCounter;
    static int count;
    static AdsManager* instance;
    static bool isShowMenuAd;
    /// The pending rewarded ad was asked for to unlock a level.
    static bool isUnLockLevel;
    /// The pending rewarded ad was asked for to revive the player.
    static bool isRevive;

    /// What the pending rewarded ad was asked for: the purpose flags as one value.
    enum class RewardPurpose { GarageReward, UnlockLevel, Revive };
    static RewardPurpose pendingPurpose();
    /// The one outcome of each rewarded ad asked for `purpose`: true when it was watched to the
    /// end. The screen that asks for that purpose subscribes while it is enabled.
    static eng::Signal<bool>& rewardOutcome(RewardPurpose purpose);
    /// A rewarded ad was asked for outside a level and none was ready (the menu says so).
    static eng::Signal<> noRewardedVideo;
    /// The ad analytics event of one ad type ("ADMOB_REWARDED", ..., "NO_REWARD"), raised by the
    /// adapter and the placement controller for the analytics sender.
    static eng::Signal<const std::string&> adAnalysis;

    std::string androidGameId = "1234567";
    std::string iosGameId = "7654321";
    /// The adapter uses the network's test units instead of its own.
    bool testMode = false;
    /// No banner, static interstitial or native-style banner at start-up.
    bool removeAds = false;

    void onCreate() override;
    void onFirstFrame() override;
    void onDestroy() override;

    void RequestBanner();
    void RemoveBanner();
    void RequestInterstitial();
    /// False on the very first menu visit of an installation, else a video interstitial is ready.
    bool isMenuAdReadyToShow();
    /// A video interstitial is available or the static interstitial is loaded.
    bool isGamePlayAdReadyToShow();
    void NoRewardedAdAvailable();
    /// Shows the rewarded ad; without one, the menu's no-video pop-up (a revive ends instead).
    void ShowRewardedAdd();
    /// A rewarded ad is loaded and can be shown at once.
    bool isAdReady();
    /// Clears the pending reward purpose.
    void ResetBols();
    bool IsInterstitialAvailable();
    /// The outcome of a rewarded ad, raised for the pending purpose.
    void admobRewardedAdCallBack(bool isSucces);
    /// Shows the video interstitial, else the static one; then hides the banner.
    void ShowPlacementAd();
    void ShowPauseAd();
    /// Shows a placement ad when the static interstitial is loaded; true when it did.
    bool ShowPlacementAdForReset();
    void showStaticIntertial();
    void showChartBoostInterstial();
    void showAdmob();
    void ShowHideNativeAd(bool isShow);

protected:
    /// The adapter's loaded-ad queries; tests of the screens above may script them.
    virtual bool rewardedAdLoaded();
    virtual bool staticInterstitialLoaded();
    virtual bool videoInterstitialAvailable();

private:
    /// The queries above as the game sees them: taped while the engine's tape records, from the
    /// tape while it plays (a replay).
    bool rewardedReady();
    bool staticReady();
    bool videoReady();
    void rewardOutcomeOf(bool isSucces);
    /// The first-time rule: true (and saved) on the first call of an installation.
    bool firstTime();
    /// A watched ad whose purpose no screen is there to pay (its screen was left meanwhile).
    static void rewardUnclaimed(RewardPurpose purpose);

    static std::array<eng::Signal<bool>, 3> rewardOutcomes_;
};
