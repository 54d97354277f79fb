/*
 * Ties the ad banner to this component's enabled state and hands a button's authored string on to
 * PromoController.
 */
#include "promo/more_games.h"

#include "ads/ads_manager.h"
#include "promo/promo_controller.h"

void MoreGames::reflect(eng::Reflect<MoreGames>& r) { r.op("oNMoreGames", &MoreGames::oNMoreGames); }
TRACTOR_REGISTER(MoreGames);

void MoreGames::onEnable() {
    if (AdsManager::instance) AdsManager::instance->RemoveBanner();
}

void MoreGames::onDisable() {
    if (AdsManager::instance) AdsManager::instance->RequestBanner();
}

// The result is dropped: a refused name shows only in openStorePage's log line.
void MoreGames::oNMoreGames(const std::string& URL) { PromoController::openStorePage(URL); }
