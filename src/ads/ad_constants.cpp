#include "ads/ad_constants.h"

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

void AdConstants::resetToStart() {
    currentState = States::OnGameOver;
    adAfterPlay = 0;
    isfirstTime = true;
    isLowEndDevice = limitAds = showAd = showBannerAd = false;
    isRewardedAd = sawRewardedAd = sawCompleteRewardedAd = false;
    adSwitch = shouldBannerShowInMatch = 1;
    isUiOverNgui = false;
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
