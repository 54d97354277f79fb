// AdConstants: the advertising plug-in's process-wide switches and the bookkeeping of rewarded
// ads, in static fields (never saved), and a few queries over the settings store. A settings
// key that was never written counts as 1; a query is true when the key holds 1.
#pragma once

#include "platform/core/reflect.h"

class AdConstants {
public:
    /// Placement states of the placement controller (AdController::ChangeState).
    enum class States {
        OnGameOver,
        OnPlaying,
        OnBecomeActive,
        OnPause,
        OnMainMenu,
        OnMoreGames,
        OnHalfSummaryMenu,
        Default,
        OnRewarded,
        InternetCheck
    };

    static States currentState;
    static int adAfterPlay;
    static bool isfirstTime;
    static bool isLowEndDevice;
    /// Set by the low-end device rule: no video interstitials, no new rewarded ads.
    static bool limitAds;
    static bool showAd;
    static bool showBannerAd;
    static bool isRewardedAd;
    static bool sawRewardedAd;
    /// Set when the reward is earned; decides the outcome reported when the ad closes.
    static bool sawCompleteRewardedAd;
    static int adSwitch;
    static int shouldBannerShowInMatch;
    static bool isUiOverNgui;
    static bool shouldShowRateMenu;

    static bool userConsentFunc();
    static bool shouldDisplayAds();
    static void disableAds();
    static bool shouldDisplayRateMenu();
    static void userHasRatedApp();
    static bool shouldDisplayCPMenu();
    static void userHasClickedCrossPromo();

    /// Back to the values of a fresh process (tests).
    static void resetToStart();
    static void reflect(eng::StaticReflect& r);
};

TRACTOR_ENUM(AdConstants::States, OnGameOver, OnPlaying, OnBecomeActive, OnPause, OnMainMenu, OnMoreGames,
             OnHalfSummaryMenu, Default, OnRewarded, InternetCheck)
