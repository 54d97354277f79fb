/*
 * Turns a screen state into one request to AdmobAdListener and passes reward outcomes on to the
 * static slots. ShowFullScreenAd stores the state in AdConstants and ChangeState reads it from
 * there, so calling ChangeState alone repeats the last state. The adapter is looked up through its
 * static instance on each call, and a request is dropped when there is none.
 */
#include "ads/ad_controller.h"

#include "ads/admob_ad_listener.h"
#include "ads/ads_manager.h"
#include "ads/internet_check.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

AdController* AdController::instance = nullptr;
AdController::LoadNextScene AdController::loadNextScene;
AdController::rewardedVideoWatched AdController::gaveRewardMethod;
AdController::noRewardedVideo AdController::noRewardedVideoMethod;
AdController::noRewardedVideo AdController::cancelRewardedAdMethod;

void AdController::reflect(eng::Reflect<AdController>& r) {
    r.field("staticAdCount", &AdController::staticAdCount).field("internetAvailable", &AdController::internetAvailable);
    r.op("ShowFullScreenAd", &AdController::ShowFullScreenAd).op("ChangeState", &AdController::ChangeState);
    r.op("ShowBannerAd", &AdController::ShowBannerAd).op("HideBannerAd", &AdController::HideBannerAd);
    r.op("ShowAdaptiveBannerAd", &AdController::ShowAdaptiveBannerAd);
    r.op("HideAdaptiveBannerAd", &AdController::HideAdaptiveBannerAd);
    r.op("showNativeBannerAd", &AdController::showNativeBannerAd)
        .op("hideNativeBannerAd", &AdController::hideNativeBannerAd);
    r.op("ShowMoreGames", &AdController::ShowMoreGames).op("PromptRateMenu", &AdController::PromptRateMenu);
    r.op("NoRewardedAdAvailable", &AdController::NoRewardedAdAvailable).op("GaveReward", &AdController::GaveReward);
    r.op("CancelRewardedAd", &AdController::CancelRewardedAd).op("LoadScene", &AdController::LoadScene);
    r.op("isRewardedVideoAvailable", &AdController::isRewardedVideoAvailable);
}
TRACTOR_REGISTER(AdController);

void AdController::onCreate() {
    instance = this;
    object().makePersistent();
    startRoutine(LoadingNextScene());
}

void AdController::onDestroy() {
    // When a later controller has taken over the pointer, destroying this one must not clear it.
    if (instance == this) instance = nullptr;
}

// Started by onCreate. Subscribers to loadNextScene have one second to attach, because LoadScene
// is called just once here and logs errors if it finds none.
eng::Routine AdController::LoadingNextScene() {
    co_await eng::waitRealSeconds(1.0f);
    LoadScene();
    co_await eng::waitRealSeconds(2.0f);
}

void AdController::ShowFullScreenAd(AdConstants::States currentState) {
    AdConstants::currentState = currentState;
    ChangeState();
}

void AdController::ChangeState() {
    // This test comes before the switch, so with ads disabled the rewarded request and the
    // internet check are skipped as well, and staticAdCount stands still.
    if (!AdConstants::shouldDisplayAds()) return;
    AdmobAdListener* adapter = AdmobAdListener::instance;
    using S = AdConstants::States;
    switch (AdConstants::currentState) {
        case S::OnGameOver:
        case S::OnHalfSummaryMenu:
            if (adapter) adapter->ShowVideoAd();
            break;
        case S::OnPause:
            if (adapter) {
                // Pauses alternate between the two kinds. The count starts at 1, so the first
                // pause asks for a static ad, the second (2) for a video and the third (3) for a
                // static ad again.
                if (staticAdCount % 2 == 1)
                    adapter->ShowStaticAd();
                else
                    adapter->ShowVideoAd();
            }
            // Counts the pause even if no ad was ready or no adapter exists.
            ++staticAdCount;
            break;
        case S::OnMainMenu:
            if (adapter) adapter->ShowStaticAd();
            break;
        case S::OnRewarded:
            if (adapter) adapter->ShowRewardedAd();
            break;
        case S::InternetCheck:
            // A probe that is already running is left to finish instead of being started a second
            // time.
            if (InternetCheck::Instance && !InternetCheck::Instance->probing())
                startRoutine(InternetCheck::Instance->CheckForInternetAvailability());
            break;
        // These states ask for no ad. Listing them instead of using a default label lets compiler
        // warnings point out a newly added state.
        case S::OnPlaying:
        case S::OnBecomeActive:
        case S::OnMoreGames:
        case S::Default:
            break;
    }
}

void AdController::ShowBannerAd() {
    if (AdConstants::shouldDisplayAds() && AdmobAdListener::instance) AdmobAdListener::instance->ShowBannerAd();
}

// Unlike ShowBannerAd, this does not ask whether ads are enabled: disableAds stores its 0 first
// and then relies on this call to remove the banner.
void AdController::HideBannerAd() {
    if (AdmobAdListener::instance) AdmobAdListener::instance->HideBannerAd();
}

void AdController::NoRewardedAdAvailable() {
    // With nobody listening, the NO_REWARD event is not reported either.
    if (!noRewardedVideoMethod.hasSubscribers()) return;
    noRewardedVideoMethod.invoke();
    AdsManager::adAnalysis.invoke("NO_REWARD");
}

void AdController::GaveReward() {
    gaveRewardMethod.invoke();
    // Cleared after the subscribers have run, so they can still read the flag.
    AdConstants::sawRewardedAd = false;
}

void AdController::CancelRewardedAd() { cancelRewardedAdMethod.invoke(); }

void AdController::LoadScene() {
    if (loadNextScene.hasSubscribers()) {
        loadNextScene.invoke();
        return;
    }
    eng::logError(
        "You might haven't written code for scene loading in PluginCallBackManager like I did in SceneLoadingScript.");
    eng::logError("-> Add SceneLoadingScript Logic in PluginCallBackManager");
}

bool AdController::isRewardedVideoAvailable() {
    AdmobAdListener* a = AdmobAdListener::instance;
    // loadRewardedAd is the switch for rewarded ads, while isAdmobRewardedAdLoaded follows the ad
    // itself and drops to false as soon as a showing starts.
    const bool yes = a && a->loadRewardedAd && a->isAdmobRewardedAdLoaded;
    eng::logInfo(yes ? "rewarded Available" : "rewarded not available");
    return yes;
}
