/*
 * Turns the screens' ad requests into calls on the network adapter and routes each rewarded
 * outcome back by purpose. Readiness is asked through rewardedReady, staticReady and videoReady,
 * which pass the live answer through the tape. For a rewarded ad the caller sets the purpose flags
 * and then calls ShowRewardedAdd; the outcome returns through admobRewardedAdCallBack, or through
 * the tape event in a replay, and both paths end in rewardOutcomeOf. The flags and signals are
 * static, so they do not depend on one component instance staying alive.
 */
#include "ads/ads_manager.h"

#include "ads/admob_ad_listener.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "state/balance.h"
#include "state/level_end.h"
#include "state/player_data_controller.h"
#include "state/progress_records.h"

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
// These values repeat the initialisers above and must change together with them: count goes back
// to 2, not to 0. The instance pointer and the signals are left alone.
TRACTOR_STATIC_RESET(AdsManager, [] {
    AdsManager::adsCounter = 0;
    AdsManager::count = 2;
    AdsManager::isShowMenuAd = AdsManager::isUnLockLevel = AdsManager::isRevive = false;
});
// Indexed by the numeric value of RewardPurpose (GarageReward 0, UnlockLevel 1, Revive 2), so a
// further purpose needs a larger array here and in the header.
std::array<eng::Signal<bool>, 3> AdsManager::rewardOutcomes_;
eng::Signal<> AdsManager::noRewardedVideo;
eng::Signal<const std::string&> AdsManager::adAnalysis;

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
// A replay shows no advertisement: what the ads did in the drive comes from the tape.
AdmobAdListener* adapter() { return eng::engine().tape.playing() ? nullptr : AdmobAdListener::instance; }
}  // namespace

// The live query is evaluated first, as the argument. In a replay adapter() is null, so the base
// class's query yields false and the answer comes from the tape instead.
bool AdsManager::rewardedReady() { return eng::engine().tape.answer("rewarded ad loaded", rewardedAdLoaded()); }
bool AdsManager::staticReady() { return eng::engine().tape.answer("static ad loaded", staticInterstitialLoaded()); }
bool AdsManager::videoReady() { return eng::engine().tape.answer("video ad available", videoInterstitialAvailable()); }

void AdsManager::onCreate() {
    instance = this;
    // The handler goes through instance rather than capturing this, so it does nothing once the
    // component is gone. Any value other than 0 counts as watched, matching the 1 and 0 that
    // admobRewardedAdCallBack records.
    eng::engine().tape.onEvent("ad reward", [](const eng::TapeEvent& e) {
        if (instance) instance->rewardOutcomeOf(e.value != 0.0f);
    });
}

void AdsManager::onFirstFrame() { object().makePersistent(); }

void AdsManager::onDestroy() {
    // An instance that was already replaced must not clear its successor's pointer.
    if (instance == this) instance = nullptr;
}

// An ad whose showing still awaits its outcome does not count as loaded, so a second request
// during that time takes the no-ad path in ShowRewardedAdd.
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
    // Every active scene not named "UIScene" counts as gameplay; with no active scene the menu
    // place is used. The place is set before the banner is shown.
    adapter()->placeBannerFor(scene && scene->name() != "UIScene");
    adapter()->ShowBannerAd();
}

void AdsManager::RemoveBanner() {
    if (adapter()) adapter()->HideBannerAd();
}

void AdsManager::RequestInterstitial() {}

// Answers true once and uses that answer up: the flag is set and saved before returning.
// isMenuAdReadyToShow and showChartBoostInterstial share it, so whichever runs first takes the
// single true. Without a player data store it answers false, and the rule holds nothing back.
bool AdsManager::firstTime() {
    PlayerDataController* store = PlayerDataController::Instance;
    if (!store || store->playerData.isNotFirstTime) return false;
    store->playerData.isNotFirstTime = true;
    store->Save();
    return true;
}

// Not a pure query: the first call of an installation changes the saved data through firstTime and
// skips the video question altogether.
bool AdsManager::isMenuAdReadyToShow() {
    if (firstTime()) return false;
    return videoReady();
}

// The static question is put only when no video is ready, so one call asks the tape one or two
// questions.
bool AdsManager::isGamePlayAdReadyToShow() { return videoReady() || staticReady(); }

// UnlockLevel wins when both flags are set, and no flag at all means GarageReward. Callers
// therefore have to clear the old flags before setting their own.
AdsManager::RewardPurpose AdsManager::pendingPurpose() {
    if (isUnLockLevel) return RewardPurpose::UnlockLevel;
    return isRevive ? RewardPurpose::Revive : RewardPurpose::GarageReward;
}

eng::Signal<bool>& AdsManager::rewardOutcome(RewardPurpose purpose) {
    return rewardOutcomes_[static_cast<size_t>(purpose)];
}

void AdsManager::NoRewardedAdAvailable() {
    if (pendingPurpose() == RewardPurpose::Revive) {
        // In a level there is no menu to tell: the offer ends as declined.
        rewardOutcome(RewardPurpose::Revive).invoke(false);
        return;
    }
    noRewardedVideo.invoke();
}

void AdsManager::ShowRewardedAdd() {
    if (!rewardedReady()) {
        NoRewardedAdAvailable();
        return;
    }
    // In a replay rewardedReady can be true while adapter() is null. Nothing is shown then, and
    // the outcome arrives later through the tape event registered in onCreate.
    if (adapter()) adapter()->ShowRewardedAd();
}

bool AdsManager::isAdReady() { return rewardedReady(); }

void AdsManager::ResetBols() {
    isUnLockLevel = false;
    isRevive = false;
}

bool AdsManager::IsInterstitialAvailable() { return !removeAds && staticReady(); }

void AdsManager::admobRewardedAdCallBack(bool isSucces) {
    // A replay takes the outcome from the tape, at the moment the drive had it.
    if (eng::engine().tape.playing()) return;
    // The event name must match the one onCreate listens for. It is recorded before the
    // subscribers run, so whatever they put on the tape comes after it.
    eng::engine().tape.recordEvent("ad reward", "", isSucces ? 1.0f : 0.0f);
    rewardOutcomeOf(isSucces);
}

void AdsManager::rewardOutcomeOf(bool isSucces) {
    // The purpose flags stay set: every caller clears them before setting its own.
    const RewardPurpose purpose = pendingPurpose();
    // The fallback payment runs only when invoke returns false for a watched ad; an unsuccessful
    // outcome that nobody takes is simply dropped.
    if (!rewardOutcome(purpose).invoke(isSucces) && isSucces) rewardUnclaimed(purpose);
}

void AdsManager::rewardUnclaimed(RewardPurpose purpose) {
    // The one place a watched ad's reward ends up when its screen is gone. What was watched for
    // is paid into the saved progress all the same; a revive has no level left to revive.
    PlayerDataSerializeable* p = progress::data();
    bool paid = false;
    // Stays false when there is no saved progress, for a revive, or when unlockNextLevel reports
    // false; the warning below then leaves out the note about payment.
    if (p && purpose == RewardPurpose::UnlockLevel) {
        paid = progress::unlockNextLevel(*p, MConstants::CurrentGameMode);
    } else if (p && purpose == RewardPurpose::GarageReward) {
        progress::credit(p->PlayerGold, progress::kAdRewardGold);
        progress::save();
        paid = true;
    }
    const char* what = purpose == RewardPurpose::UnlockLevel ? "level unlock"
                       : purpose == RewardPurpose::Revive    ? "revive"
                                                             : "menu reward";
    eng::logWarning(std::string("Rewarded ad watched for the ") + what + ", but no screen is there to pay it" +
                    (paid ? "; paid into the saved progress" : ""));
}

void AdsManager::ShowPlacementAd() {
    if (adapter()) {
        if (videoReady())
            adapter()->ShowVideoAd();
        else
            adapter()->ShowStaticAd();
    }
    // Runs whether or not an interstitial was asked for; RemoveBanner checks the adapter itself.
    RemoveBanner();
}

void AdsManager::ShowPauseAd() {
    if (adapter()) adapter()->ShowStaticAd();
    RemoveBanner();
}

// The static interstitial decides whether anything happens, yet ShowPlacementAd still prefers a
// video when one is ready. With only a video ready this returns false. In a replay it can return
// true with nothing shown, which keeps the caller on the recorded branch.
bool AdsManager::ShowPlacementAdForReset() {
    if (!staticReady()) return false;
    ShowPlacementAd();
    return true;
}

void AdsManager::showStaticIntertial() {
    if (adapter()) adapter()->ShowStaticAd();
}

void AdsManager::showChartBoostInterstial() {
    // The first-time rule comes before everything else, so the call that uses it up shows nothing
    // even when a video is ready. showAdmob does the same job without this rule.
    if (firstTime()) return;
    if (adapter() && videoReady()) adapter()->ShowVideoAd();
}

void AdsManager::showAdmob() {
    if (adapter() && videoReady()) adapter()->ShowVideoAd();
}

void AdsManager::ShowHideNativeAd(bool isShow) {
    if (removeAds || !adapter()) return;
    if (isShow)
        adapter()->ShowNativeBannerAd();
    else
        adapter()->HideNativeBannerAd();
}
