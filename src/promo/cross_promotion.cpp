/*
 * Fills a card with a random game from PromoController's adsList and runs its buttons. Each
 * enabling draws anew through Setup(), which stores the game's package in bundleID for
 * OnInstallClick() to open later. A card that is not a custom native promotion removes the ad
 * banner on enabling, requests it again on disabling, and is destroyed when closed.
 */
#include "promo/cross_promotion.h"

#include "ads/ads_manager.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "promo/promo_controller.h"

void CrossPromotion::reflect(eng::Reflect<CrossPromotion>& r) {
    r.field("myIconImage", &CrossPromotion::myIconImage).field("rectangleImage", &CrossPromotion::rectangleImage);
    r.field("gameName", &CrossPromotion::gameName).field("punchLine", &CrossPromotion::punchLine);
    r.field("rating", &CrossPromotion::rating).field("bundleID", &CrossPromotion::bundleID);
    r.field("randomIndex", &CrossPromotion::randomIndex)
        .field("isCustomNativePromo", &CrossPromotion::isCustomNativePromo);
    r.op("Setup", &CrossPromotion::Setup).op("OnInstallClick", &CrossPromotion::OnInstallClick);
    r.op("OnClose", &CrossPromotion::OnClose);
}
TRACTOR_REGISTER(CrossPromotion);

void CrossPromotion::onEnable() {
    if (!isCustomNativePromo && AdsManager::instance) AdsManager::instance->RemoveBanner();
    Setup();
}

void CrossPromotion::onDisable() {
    if (!isCustomNativePromo && AdsManager::instance) AdsManager::instance->RequestBanner();
}

void CrossPromotion::Setup() {
    const auto* list = PromoController::instance ? &PromoController::instance->adsList : nullptr;
    if (!list || list->empty()) {
        bundleID.clear();  // an empty catalogue: a blank card whose install opens nothing
        return;
    }
    // The draw relies on range() leaving out its upper bound: with three games the index must be
    // 0, 1 or 2. Widgets left unset are skipped below.
    randomIndex = eng::Random::range(0, static_cast<int>(list->size()));
    const AdsList& game = (*list)[randomIndex];
    bundleID = game.BundleId;
    if (myIconImage) myIconImage->sprite = game.Icon;
    if (rectangleImage) {
        // A game without a wide picture shows its icon's colour as the picture's ground.
        rectangleImage->sprite = game.hasRectangleIcon() ? game.RectangleIcon : eng::Sprite{"Rounded", game.Icon.tint};
    }
    if (gameName) gameName->text = game.Name;
    if (punchLine) punchLine->text = game.PunchLine;
    if (rating) rating->text = game.Rating;
}

void CrossPromotion::OnInstallClick() {
    // The page opens first because OnClose() may destroy the object that owns bundleID. With no
    // package the click goes straight to OnClose().
    if (!bundleID.empty()) PromoController::openStorePage(bundleID);
    OnClose();
}

void CrossPromotion::OnClose() {
    if (!isCustomNativePromo) eng::destroy(&object());
}
