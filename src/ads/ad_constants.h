// AdConstants: the advertising plug-in's process-wide switches and rewarded-ad bookkeeping.
// Static fields only; they hold their start values from process start and are never saved.
#pragma once

#include "platform/core/reflect.h"

class AdConstants {
public:
    /// Placement states handed to the plug-in's placement controller.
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
    /// Set by the low-end device rule.
    static bool isLowEndDevice;
    /// Set by the low-end device rule: no video interstitials or rewarded ads are requested.
    static bool limitAds;
    static bool showAd;
    static bool showBannerAd;
    static bool isRewardedAd;
    static bool sawRewardedAd;
    static bool sawCompleteRewardedAd;
    static int adSwitch;
    static int shouldBannerShowInMatch;
    static bool isUiOverNgui;
    static bool shouldShowRateMenu;

    /// Back to the values of a fresh process (tests).
    static void resetToStart();

    static void reflect(eng::StaticReflect& r);
};

TRACTOR_ENUM(AdConstants::States, OnGameOver, OnPlaying, OnBecomeActive, OnPause, OnMainMenu, OnMoreGames,
             OnHalfSummaryMenu, Default, OnRewarded, InternetCheck)
