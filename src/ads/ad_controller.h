// AdController: the plug-in's placement controller. It maps a named screen state to the kind of
// full-screen ad to show, forwards banner requests to the adapter, and relays reward outcomes
// to subscribers through four static notification slots. The game's screens go through
// AdsManager; only the plug-in's test screen drives this controller.
#pragma once

#include "ads/ad_constants.h"
#include "platform/core/reflect.h"
#include "platform/core/signal.h"

class AdController : public eng::Component {
    TRACTOR_COMPONENT(AdController)
public:
    static AdController* instance;
    int staticAdCount = 1;
    bool internetAvailable = false;

    // The slots' delegate types: each takes parameterless subscribers.
    using LoadNextScene = eng::Signal<>;
    using rewardedVideoWatched = eng::Signal<>;
    using noRewardedVideo = eng::Signal<>;

    static LoadNextScene loadNextScene;
    static rewardedVideoWatched gaveRewardMethod;
    static noRewardedVideo noRewardedVideoMethod;
    static noRewardedVideo cancelRewardedAdMethod;

    void onCreate() override;
    void onDestroy() override;

    void ShowFullScreenAd(AdConstants::States currentState);
    void ChangeState();
    void ShowBannerAd();
    void HideBannerAd();
    void ShowAdaptiveBannerAd() {}
    void HideAdaptiveBannerAd() {}
    void showNativeBannerAd() {}
    void hideNativeBannerAd() {}
    void ShowMoreGames() {}
    void PromptRateMenu(eng::SceneObject*) {}
    void NoRewardedAdAvailable();
    void GaveReward();
    void CancelRewardedAd();
    void LoadScene();
    bool isRewardedVideoAvailable();

private:
    eng::Routine LoadingNextScene();
};
