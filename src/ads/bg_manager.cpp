/*
 * Shows, sizes and hides the panels behind the banners, one panel for each supported screen
 * position. SetPosition and SetNativePosition first hide their own group of panels, then pick one
 * through panelAt and let place convert screen pixels into canvas units. The ordinary banner's
 * group has four panels and the native one has the bottom-left panel, so each can be hidden
 * without touching the other. currentPosition remembers the ordinary banner's last place, which
 * lets ShowBg bring that panel back without new sizes.
 */
#include "ads/bg_manager.h"

#include <cmath>
#include <cstdio>

#include "ads/ads_manager.h"
#include "platform/ads/ad_sdk.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"

BgManager* BgManager::instance = nullptr;

void BgManager::reflect(eng::Reflect<BgManager>& r) {
    r.field("rectTransformTop", &BgManager::rectTransformTop)
        .field("rectTransformTopRight", &BgManager::rectTransformTopRight)
        .field("rectTransformBottomLeftNative", &BgManager::rectTransformBottomLeftNative)
        .field("rectTransformTopLeft", &BgManager::rectTransformTopLeft)
        .field("rectTransformBottom", &BgManager::rectTransformBottom)
        .field("widthMargin", &BgManager::widthMargin)
        .field("heightMargin", &BgManager::heightMargin)
        .field("widthMarginNative", &BgManager::widthMarginNative)
        .field("heightMarginNative", &BgManager::heightMarginNative)
        .field("currentPosition", &BgManager::currentPosition);
    r.op("HideBg", &BgManager::HideBg).op("HideNativeBg", &BgManager::HideNativeBg).op("ShowBg", &BgManager::ShowBg);
    r.op("bannerSizeToPixels", &BgManager::bannerSizeToPixels);
}
TRACTOR_REGISTER(BgManager);

namespace {
// Panels are optional, so a null one is skipped here and callers need no check of their own.
void activate(eng::UIRect* r, bool on) {
    if (r) r->object().setActive(on);
}
}  // namespace

void BgManager::onCreate() {
    if (instance && instance != this) {  // the menu scene loaded again: the first backdrop stays
        object().setActive(false);
        eng::engine().destroy(&object());
        return;
    }
    instance = this;
    object().makePersistent();
    if (rectTransformTop) initialAnchorPosTopX = rectTransformTop->anchoredPosition.x;
    if (rectTransformTopRight) initialAnchorPosTopRightX = rectTransformTopRight->anchoredPosition.x;
}

void BgManager::onDestroy() {
    // A duplicate turned away in onCreate never became the instance, so its destruction must leave
    // the kept backdrop's pointer in place.
    if (instance == this) instance = nullptr;
}

// The density factor is rounded to a whole number before it is multiplied. At 420 dpi, 420 / 160 =
// 2.625 becomes 3, so a size of 50 gives 150 pixels; at 400 dpi, 2.5 becomes 2 and gives 100. At
// 80 dpi or less the factor is 0, and so is the result.
int BgManager::bannerSizeToPixels(int size) {
    const float dpi = eng::ads::screenDpi();
    char density[32];
    std::snprintf(density, sizeof density, "%g", static_cast<double>(dpi));  // the density as it is, not rounded
    eng::logInfo(std::string("Screen.dpi ") + density);
    return size * static_cast<int>(std::nearbyint(dpi / 160.0f));  // halves go to the even integer
}

// The width and height passed in already include the margins; extraW and extraH are needed again
// only for the offset. With k = 2, a 640 pixel banner and extraW = 100, the width is 740 / 2 = 370
// units. A pivot x of 0 shifts the panel by -0.5 * 100 / 2 = -25, a pivot of 1 by +25, and a
// centred pivot of 0.5 not at all.
void BgManager::place(eng::UIRect* panel, float width, float height, float extraW, float extraH) {
    // The banner's size is in screen pixels; the panel lives in its canvas's units. The panel
    // is pinned at the banner's corner or edge and centred on the banner, so the margin shows
    // evenly around it (half of it runs off the screen edge the banner touches).
    const eng::Canvas* canvas = panel->object().getInParent<eng::Canvas>();
    const float k = canvas ? canvas->scaleFactor() : 1.0f;
    panel->sizeDelta = {width / k, height / k};
    panel->anchoredPosition = {-(0.5f - panel->pivot.x) * extraW / k, -(0.5f - panel->pivot.y) * extraH / k};
    activate(panel, true);
}

void BgManager::SetPosition(float bannerWith, float bannerHeigt, eng::ads::AdPosition adPosition) {
    // Hiding comes first so that the panel of the previous place does not stay behind when the
    // banner moves. The new position is stored even if the removeAds check or a missing panel then
    // ends the call.
    HideBg();
    currentPosition = adPosition;
    if (AdsManager::instance && AdsManager::instance->removeAds) return;
    eng::UIRect* panel = panelAt(adPosition);
    if (!panel) return;
    const float extraW = static_cast<float>(bannerSizeToPixels(widthMargin));
    const float extraH = static_cast<float>(bannerSizeToPixels(heightMargin));
    place(panel, extraW + bannerWith, extraH + bannerHeigt, extraW, extraH);
}

// Leaves currentPosition alone, because ShowBg uses it to restore the ordinary banner's panel.
void BgManager::SetNativePosition(float bannerWith, float bannerHeigt, eng::ads::AdPosition adPosition) {
    HideNativeBg();
    if (AdsManager::instance && AdsManager::instance->removeAds) return;
    eng::UIRect* panel = panelAt(adPosition);
    if (!panel) return;
    const float extraW = static_cast<float>(bannerSizeToPixels(widthMarginNative));
    const float extraH = static_cast<float>(bannerSizeToPixels(heightMarginNative));
    place(panel, extraW + bannerWith, extraH + bannerHeigt, extraW, extraH);
}

eng::UIRect* BgManager::panelAt(eng::ads::AdPosition p) const {
    switch (p) {
        case eng::ads::AdPosition::Top:
            return rectTransformTop;
        case eng::ads::AdPosition::TopRight:
            return rectTransformTopRight;
        case eng::ads::AdPosition::TopLeft:
            return rectTransformTopLeft;
        case eng::ads::AdPosition::Bottom:
            return rectTransformBottom;
        case eng::ads::AdPosition::BottomLeft:
            // The bottom-left place has only the native panel, which HideBg does not hide and
            // HideNativeBg does.
            return rectTransformBottomLeftNative;
        default:
            // Positions without a panel get null, and both callers then leave the backdrop hidden.
            return nullptr;
    }
}

void BgManager::HideBg() {
    activate(rectTransformTop, false);
    activate(rectTransformTopRight, false);
    activate(rectTransformTopLeft, false);
    activate(rectTransformBottom, false);
}

void BgManager::HideNativeBg() { activate(rectTransformBottomLeftNative, false); }

// Only switches the panel back on, with the size and offset that place last gave it. A
// currentPosition outside these four shows nothing.
void BgManager::ShowBg() {
    if (currentPosition == eng::ads::AdPosition::TopRight)
        activate(rectTransformTopRight, true);
    else if (currentPosition == eng::ads::AdPosition::Top)
        activate(rectTransformTop, true);
    else if (currentPosition == eng::ads::AdPosition::TopLeft)
        activate(rectTransformTopLeft, true);
    else if (currentPosition == eng::ads::AdPosition::Bottom)
        activate(rectTransformBottom, true);
}
