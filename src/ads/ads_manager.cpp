#include "ads/ads_manager.h"

#include "ads/admob_ad_listener.h"
#include "ads/call_by_name.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "state/m_constants.h"
#include "state/player_data_controller.h"

// Placeholder units of the right form; the adapter's authored units are the ones in use.
std::string AdsManager::INTERSTITIAL_ID = "ca-app-pub-0000000000000000/1000000001";
std::string AdsManager::BANNER_ID = "ca-app-pub-0000000000000000/1000000002";
std::string AdsManager::Native_ID = "ca-app-pub-0000000000000000/1000000003";
std::string AdsManager::Zone_ID = "rewardedVideo";
int AdsManager::adsCounter = 0;
int AdsManager::count = 2;
AdsManager* AdsManager::instance = nullptr;
bool AdsManager::isShowMenuAd = false;
bool AdsManager::isUnLockLevel = false;
bool AdsManager::isRevive = false;

void AdsManager::reflect(eng::Reflect<AdsManager>& r) {
    r.field("androidGameId", &AdsManager::androidGameId).field("iosGameId", &AdsManager::iosGameId);
    r.field("testMode", &AdsManager::testMode).field("removeAds", &AdsManager::removeAds);
    r.op("RequestBanner", &AdsManager::RequestBanner)
        .op("RemoveBanner", &AdsManager::RemoveBanner)
        .op("RequestInterstitial", &AdsManager::RequestInterstitial)
        .op("isMenuAdReadyToShow", &AdsManager::isMenuAdReadyToShow)
        .op("isGamePlayAdReadyToShow", &AdsManager::isGamePlayAdReadyToShow)
        .op("NoRewardedAdAvailable", &AdsManager::NoRewardedAdAvailable)
        .op("ShowRewardedAdd", &AdsManager::ShowRewardedAdd)
        .op("isAdReady", &AdsManager::isAdReady)
        .op("ResetBols", &AdsManager::ResetBols)
        .op("IsInterstitialAvailable", &AdsManager::IsInterstitialAvailable)
        .op("admobRewardedAdCallBack", &AdsManager::admobRewardedAdCallBack)
        .op("ShowPlacementAd", &AdsManager::ShowPlacementAd)
        .op("ShowPauseAd", &AdsManager::ShowPauseAd)
        .op("ShowPlacementAdForReset", &AdsManager::ShowPlacementAdForReset)
        .op("showStaticIntertial", &AdsManager::showStaticIntertial)
        .op("showChartBoostInterstial", &AdsManager::showChartBoostInterstial)
        .op("showAdmob", &AdsManager::showAdmob)
        .op("ShowHideNativeAd", &AdsManager::ShowHideNativeAd);
}
TRACTOR_REGISTER(AdsManager);

namespace {
AdmobAdListener* adapter() { return AdmobAdListener::instance; }
}  // namespace

void AdsManager::onCreate() { instance = this; }

void AdsManager::onFirstFrame() { object().makePersistent(); }

void AdsManager::onDestroy() {
    if (instance == this) instance = nullptr;
}

bool AdsManager::rewardedAdLoaded() {
    return adapter() && adapter()->rewardBasedVideo && adapter()->rewardBasedVideo->isLoaded() &&
           !adapter()->rewardedShowing();
}
bool AdsManager::staticInterstitialLoaded() {
    return adapter() && adapter()->interstitialStatic && adapter()->interstitialStatic->isLoaded();
}
bool AdsManager::videoInterstitialAvailable() { return adapter() && adapter()->IsVideoAdAvailAble(); }

void AdsManager::RequestBanner() {
    if (!adapter()) return;
    // The menu and the levels keep different corners free of buttons and counters.
    const eng::Scene* scene = eng::engine().activeScene();
    adapter()->placeBannerFor(scene && scene->name() != "UIScene");
    adapter()->ShowBannerAd();
}

void AdsManager::RemoveBanner() {
    if (adapter()) adapter()->HideBannerAd();
}

void AdsManager::RequestInterstitial() {}

bool AdsManager::firstTime() {
    PlayerDataController* store = PlayerDataController::Instance;
    if (!store || store->playerData.isNotFirstTime) return false;
    store->playerData.isNotFirstTime = true;
    store->Save();
    return true;
}

bool AdsManager::isMenuAdReadyToShow() {
    if (firstTime()) return false;
    return videoInterstitialAvailable();
}

bool AdsManager::isGamePlayAdReadyToShow() { return videoInterstitialAvailable() || staticInterstitialLoaded(); }

void AdsManager::NoRewardedAdAvailable() {
    if (isRevive) {
        // In a level there is no menu to tell: the offer ends as declined.
        adsgame::callByName("HudMenuManager", "GameOverByNoRevive");
        return;
    }
    adsgame::callByName("MainMenuManager", "showSubMenu", {"NO_VIDEO_POPUP"});
}

void AdsManager::ShowRewardedAdd() {
    if (!rewardedAdLoaded()) {
        NoRewardedAdAvailable();
        return;
    }
    if (adapter()) adapter()->ShowRewardedAd();
}

bool AdsManager::isAdReady() { return rewardedAdLoaded(); }

void AdsManager::ResetBols() {
    isUnLockLevel = false;
    isRevive = false;
}

bool AdsManager::IsInterstitialAvailable() { return !removeAds && staticInterstitialLoaded(); }

void AdsManager::admobRewardedAdCallBack(bool isSucces) {
    // The purpose flags stay set: every caller clears them before setting its own.
    if (isSucces) {
        if (isUnLockLevel)
            adsgame::callByName("LevelSelectionMenuManager", "UnlockLevel");
        else if (isRevive && MConstants::isGameOver)  // the level still waits on the offer
            adsgame::callByName("HudMenuManager", "Revive");
        else if (isRevive)
            eng::logInfo("Revive reward ignored: the level is no longer waiting for it");
        else
            adsgame::callByName("MainMenuManager", "showSubMenu", {"CONGRATS_POPUP"});
    } else if (isRevive) {
        adsgame::callByName("HudMenuManager", "GameOverByNoRevive");
    }
}

void AdsManager::ShowPlacementAd() {
    if (adapter()) {
        if (videoInterstitialAvailable())
            adapter()->ShowVideoAd();
        else
            adapter()->ShowStaticAd();
    }
    RemoveBanner();
}

void AdsManager::ShowPauseAd() {
    if (adapter()) adapter()->ShowStaticAd();
    RemoveBanner();
}

bool AdsManager::ShowPlacementAdForReset() {
    if (!staticInterstitialLoaded()) return false;
    ShowPlacementAd();
    return true;
}

void AdsManager::showStaticIntertial() {
    if (adapter()) adapter()->ShowStaticAd();
}

void AdsManager::showChartBoostInterstial() {
    if (firstTime()) return;
    if (adapter() && videoInterstitialAvailable()) adapter()->ShowVideoAd();
}

void AdsManager::showAdmob() {
    if (adapter() && videoInterstitialAvailable()) adapter()->ShowVideoAd();
}

void AdsManager::ShowHideNativeAd(bool isShow) {
    if (removeAds || !adapter()) return;
    if (isShow)
        adapter()->ShowNativeBannerAd();
    else
        adapter()->HideNativeBannerAd();
}
