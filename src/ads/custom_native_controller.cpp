/*
 * Swaps the ordinary banner for the panel's native slot on enable and back again on disable, with
 * the SDK side going through AdsManager.
 */
#include "ads/custom_native_controller.h"

#include "ads/ads_manager.h"
#include "platform/core/scene_object.h"
#include "state/m_constants.h"
#include "state/player_data_controller.h"

void CustomNativeController::reflect(eng::Reflect<CustomNativeController>& r) {
    r.field("CustomNativeAd", &CustomNativeController::CustomNativeAd);
}
TRACTOR_REGISTER(CustomNativeController);

void CustomNativeController::onEnable() {
    if (AdsManager::instance) AdsManager::instance->RemoveBanner();
    // The loaded flag is read only on enable, so an ad that loads later is picked up at the next
    // opening.
    if (AdsManager::instance && MConstants::ISNATIVE_AD_LOADED) {
        AdsManager::instance->ShowHideNativeAd(true);
        if (CustomNativeAd) CustomNativeAd->setActive(false);
    } else if (CustomNativeAd) {
        // Without player data the purchase is unknown and the house panel shows.
        const bool removed = PlayerDataController::Instance && PlayerDataController::Instance->playerData.isRemoveAds;
        CustomNativeAd->setActive(!removed);
    }
}

void CustomNativeController::onDisable() {
    if (!AdsManager::instance) return;
    AdsManager::instance->ShowHideNativeAd(false);
    AdsManager::instance->RequestBanner();
}
