/*
 * Picks an entry of PromoController's catalogue, copies its package name and picture into this
 * component, and opens that package's store page on a click. Setup does the picking, on each
 * enable and again two seconds after a click. bundleID links the two halves: Setup writes it,
 * OnButtonClick reads it.
 */
#include "promo/promo_button.h"

#include <vector>

#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "promo/promo_controller.h"

void PromoButton::reflect(eng::Reflect<PromoButton>& r) {
    r.field("myIconImage", &PromoButton::myIconImage).field("bundleID", &PromoButton::bundleID);
    r.field("randomIndex", &PromoButton::randomIndex).field("RectangleIcon", &PromoButton::RectangleIcon);
    r.field("adId", &PromoButton::adId);
    r.op("Setup", &PromoButton::Setup).op("OnButtonClick", &PromoButton::OnButtonClick);
}
TRACTOR_REGISTER(PromoButton);

void PromoButton::onFirstFrame() {
    button = object().get<eng::Button>();
    if (!button) return;
    eng::UIBinding click;
    click.target = &object();
    // The handler is bound by name, so this string has to match the op registered in reflect.
    click.op = "PromoButton.OnButtonClick";
    button->onClick.push_back(click);
}

void PromoButton::onEnable() { Setup(); }

void PromoButton::Setup() {
    const std::vector<AdsList>* list = PromoController::instance ? &PromoController::instance->adsList : nullptr;
    const int n = list ? static_cast<int>(list->size()) : 0;
    if (n == 0) {
        // Nothing to promote: no picture, and a click opens nothing.
        bundleID.clear();
        if (myIconImage) myIconImage->setEnabled(false);
        return;
    }
    if (adId == -1) {
        // Draw only among the games that can show what is asked for, so the draw always ends.
        std::vector<int> fit;
        // With RectangleIcon set and wide pictures at entries 1 and 4 only, fit is {1, 4} and the
        // draw picks a position in fit, not in the catalogue.
        for (int i = 0; i < n; ++i)
            if (!RectangleIcon || (*list)[i].hasRectangleIcon()) fit.push_back(i);
        randomIndex = fit.empty() ? eng::Random::range(0, n) : fit[eng::Random::range(0, static_cast<int>(fit.size()))];
    } else {
        // The drawn index is stored in adId, so later Setup calls keep that game: with 5 entries,
        // adId 7 becomes one of 0 to 4 and stays there.
        if (adId >= n || adId < 0) adId = eng::Random::range(0, n);
        randomIndex = adId;
    }
    const AdsList& game = (*list)[randomIndex];
    bundleID = game.BundleId;
    if (!myIconImage) return;
    myIconImage->setEnabled(true);
    myIconImage->sprite = RectangleIcon && game.hasRectangleIcon() ? game.RectangleIcon : game.Icon;
}

void PromoButton::OnButtonClick() {
    if (!bundleID.empty()) PromoController::openStorePage(bundleID);
    invoke("Setup", 2.0f);
}
