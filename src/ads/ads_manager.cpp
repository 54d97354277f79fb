#include "ads/ads_manager.h"

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "state/player_data_controller.h"

AdsManager* AdsManager::instance = nullptr;
bool AdsManager::isUnLockLevel = false;
bool AdsManager::isRevive = false;

namespace {

/// Calls `op` on the live single instance of the game type `type` (the HUD, the menus). The
/// facade sits below those screens, so it reaches them by name, as their buttons do; a screen
/// that is not in the running scenes is skipped.
void callScreen(const char* type, const char* op, const std::vector<eng::json>& args = {}) {
    const eng::TypeInfo* t = eng::Registry::get().find(type);
    eng::Component* c = t ? eng::engine().findObjectOfType(*t) : nullptr;
    const eng::OpInfo* o = c ? t->findOp(op) : nullptr;
    if (!o) return;
    eng::NoRefs refs;  // the arguments are plain values
    try {
        o->call(c, args, refs);
    } catch (const eng::ReflectError& e) {
        eng::logWarning(std::string("AdsManager: ") + type + "." + op + ": " + e.what());
    }
}

}  // namespace

void AdsManager::reflect(eng::Reflect<AdsManager>& r) {
    r.op("ResetBols", &AdsManager::ResetBols)
        .op("isAdReady", &AdsManager::isAdReady)
        .op("ShowRewardedAdd", &AdsManager::ShowRewardedAdd)
        .op("RequestBanner", &AdsManager::RequestBanner)
        .op("RemoveBanner", &AdsManager::RemoveBanner)
        .op("RequestInterstitial", &AdsManager::RequestInterstitial)
        .op("isMenuAdReadyToShow", &AdsManager::isMenuAdReadyToShow)
        .op("showChartBoostInterstial", &AdsManager::showChartBoostInterstial)
        .op("isGamePlayAdReadyToShow", &AdsManager::isGamePlayAdReadyToShow)
        .op("ShowPlacementAd", &AdsManager::ShowPlacementAd)
        .op("ShowPlacementAdForReset", &AdsManager::ShowPlacementAdForReset)
        .op("admobRewardedAdCallBack", &AdsManager::admobRewardedAdCallBack);
}
TRACTOR_REGISTER(AdsManager)

void AdsManager::onCreate() { instance = this; }

void AdsManager::onFirstFrame() { object().makePersistent(); }

void AdsManager::onDestroy() {
    if (instance == this) instance = nullptr;
}

void AdsManager::ResetBols() {
    isUnLockLevel = false;
    isRevive = false;
}

bool AdsManager::isAdReady() { return rewardedAdLoaded(); }

void AdsManager::ShowRewardedAdd() {
    // A loaded ad is shown by the network adapter, which reports back through
    // admobRewardedAdCallBack; without one the player is told there is no video.
    if (!rewardedAdLoaded()) callScreen("MainMenuManager", "showSubMenu", {"NO_VIDEO_POPUP"});
}

void AdsManager::RequestBanner() {}

void AdsManager::RemoveBanner() {}

void AdsManager::RequestInterstitial() {}

namespace {
/// The first-time rule of the menu interstitial: a new save shows none on its first menu visit.
/// True when this was that visit (the flag is now set and saved).
bool firstMenuVisit() {
    PlayerDataController* store = PlayerDataController::Instance;
    if (!store || store->playerData.isNotFirstTime) return false;
    store->playerData.isNotFirstTime = true;
    store->Save();
    return true;
}
}  // namespace

bool AdsManager::isMenuAdReadyToShow() {
    if (firstMenuVisit()) return false;
    return videoInterstitialAvailable();
}

void AdsManager::showChartBoostInterstial() {
    if (firstMenuVisit()) return;
    // The video interstitial would show here when available; nothing is linked to show it.
}

bool AdsManager::isGamePlayAdReadyToShow() { return videoInterstitialAvailable() || staticInterstitialLoaded(); }

void AdsManager::ShowPlacementAd() {
    // The video or static interstitial would show here; the banner goes either way.
    RemoveBanner();
}

bool AdsManager::ShowPlacementAdForReset() {
    if (!staticInterstitialLoaded()) return false;
    ShowPlacementAd();
    return true;
}

void AdsManager::admobRewardedAdCallBack(bool isSucces) {
    // The purpose flags stay set: every caller clears them before setting its own.
    if (isSucces) {
        if (isUnLockLevel)
            callScreen("LevelSelectionMenuManager", "UnlockLevel");
        else if (isRevive)
            callScreen("HudMenuManager", "Revive");
        else
            callScreen("MainMenuManager", "showSubMenu", {"CONGRATS_POPUP"});
    } else if (isRevive) {
        callScreen("HudMenuManager", "GameOverByNoRevive");
    }
}
