/*
 * Keeps the advertising switches in memory and the player's lasting choices in the settings store.
 * Three of the queries have a setter on the same key that writes 0, and nothing here writes the 1
 * back. Each query reads the store anew, so a choice takes effect at the next call. The
 * definitions, resetToStart and reflect go through the same fields, so a new field has to be added
 * in all three places.
 */
#include "ads/ad_constants.h"

#include "ads/ad_controller.h"
#include "platform/core/engine.h"
#include "platform/core/settings.h"

AdConstants::States AdConstants::currentState = AdConstants::States::OnGameOver;
int AdConstants::adAfterPlay = 0;
bool AdConstants::isfirstTime = true;
bool AdConstants::isLowEndDevice = false;
bool AdConstants::limitAds = false;
bool AdConstants::showAd = false;
bool AdConstants::showBannerAd = false;
bool AdConstants::isRewardedAd = false;
bool AdConstants::sawRewardedAd = false;
bool AdConstants::sawCompleteRewardedAd = false;
int AdConstants::adSwitch = 1;
int AdConstants::shouldBannerShowInMatch = 1;
bool AdConstants::isUiOverNgui = false;
bool AdConstants::shouldShowRateMenu = true;

namespace {
// Any stored value other than 1, such as 0 or 2, gives false.
bool holdsOne(const char* key) { return eng::settings().getInt(key, 1) == 1; }
// Stores the choice before touching the banner, so the query on this key is already false when
// HideBannerAd runs. Without a controller only the setting changes.
void storeZero(const char* key) {
    eng::settings().setInt(key, 0);
    eng::settings().save();
    if (AdController::instance) AdController::instance->HideBannerAd();
}
}  // namespace

bool AdConstants::userConsentFunc() { return holdsOne("userConsent"); }
bool AdConstants::shouldDisplayAds() { return holdsOne("ADS_KEY"); }
void AdConstants::disableAds() { storeZero("ADS_KEY"); }
bool AdConstants::shouldDisplayRateMenu() { return holdsOne("RATE_KEY"); }
void AdConstants::userHasRatedApp() { storeZero("RATE_KEY"); }
bool AdConstants::shouldDisplayCPMenu() { return holdsOne("CP_Menu"); }
void AdConstants::userHasClickedCrossPromo() { storeZero("CP_Menu"); }

// These values must stay equal to the initial ones above. The settings store is left alone, so a
// stored 0 survives the reset.
void AdConstants::resetToStart() {
    currentState = States::OnGameOver;
    adAfterPlay = 0;
    isfirstTime = true;
    isLowEndDevice = limitAds = showAd = showBannerAd = isRewardedAd = false;
    sawRewardedAd = sawCompleteRewardedAd = isUiOverNgui = false;
    adSwitch = shouldBannerShowInMatch = 1;
    shouldShowRateMenu = true;
}

void AdConstants::reflect(eng::StaticReflect& r) {
    r.field("currentState", &currentState).field("adAfterPlay", &adAfterPlay).field("isfirstTime", &isfirstTime);
    r.field("isLowEndDevice", &isLowEndDevice).field("limitAds", &limitAds).field("showAd", &showAd);
    r.field("showBannerAd", &showBannerAd).field("isRewardedAd", &isRewardedAd).field("sawRewardedAd", &sawRewardedAd);
    r.field("sawCompleteRewardedAd", &sawCompleteRewardedAd).field("adSwitch", &adSwitch);
    r.field("shouldBannerShowInMatch", &shouldBannerShowInMatch).field("isUiOverNgui", &isUiOverNgui);
    r.field("shouldShowRateMenu", &shouldShowRateMenu);
}
TRACTOR_REGISTER_STATIC(AdConstants);
TRACTOR_STATIC_RESET(AdConstants, &AdConstants::resetToStart);
