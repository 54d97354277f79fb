/*
 * Shows the picture of a random promotion the player has not clicked yet and opens its link on a
 * click. refreshPromoData() copies a record into promo; PromoteGame() marks the stored records
 * with that Id, saves them, and draws again.
 */
#include "promo/promo_click_controller.h"

#include "platform/analytics/analytics.h"
#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "platform/ui/image.h"
#include "promo/promo_controller.h"
#include "promo/promo_data_controller.h"

void PromoClickController::reflect(eng::Reflect<PromoClickController>& r) {
    r.field("promoSpriteList", &PromoClickController::promoSpriteList).field("promo", &PromoClickController::promo);
    r.field("promoImage", &PromoClickController::promoImage);
    r.op("refreshPromoData", &PromoClickController::refreshPromoData)
        .op("PromoteGame", &PromoClickController::PromoteGame);
}
TRACTOR_REGISTER(PromoClickController);

void PromoClickController::onEnable() { refreshPromoData(); }

void PromoClickController::refreshPromoData() {
    const auto* records =
        PromoDataController::Instance ? &PromoDataController::Instance->playerData.PromoListList : nullptr;
    const int n = records ? static_cast<int>(records->size()) : 0;
    // Random draws with a limit, so the loop ends even when every record is clicked. With 5
    // records and 4 of them clicked there are 20 tries, and even draws miss the last one about
    // once in 87. No records means no tries.
    for (int tries = 0; tries < 4 * n; ++tries) {
        promo = (*records)[eng::Random::range(0, n)];
        if (promo.isPromoClicked) continue;
        // An Id with no picture (or none at all) shows nothing rather than a wrong game.
        if (promo.Id < 1 || promo.Id > static_cast<int>(promoSpriteList.size())) break;
        // Ids count from 1, so Id 1 shows promoSpriteList[0].
        if (promoImage) {
            promoImage->object().setActive(true);
            promoImage->sprite = promoSpriteList[promo.Id - 1];
        }
        return;
    }
    promo = {};
    if (promoImage) promoImage->object().setActive(false);
}

void PromoClickController::PromoteGame() {
    if (promo.Id == 0) return;  // nothing on display
    if (PromoDataController* store = PromoDataController::Instance) {
        for (PromoDataSerializeableScript& r : store->playerData.PromoListList)
            if (r.Id == promo.Id) r.isPromoClicked = true;
        store->Save();
    }
    // The link is opened before the refresh, which overwrites promo.
    PromoController::openLink(promo.gameLink);
    refreshPromoData();
    eng::analytics().customEvent("PromoClicked");
}
