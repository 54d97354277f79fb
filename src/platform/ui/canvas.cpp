/*
 * Exposes the canvas settings to reflection, derives the scale from the screen size, and keeps the
 * canvas registered with the UI system between onEnable() and onDisable().
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/core/reflect.h"
#include "platform/ui/ui_system.h"

namespace eng {

void Canvas::reflect(Reflect<Canvas>& r) {
    r.field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("sortOrder", &Canvas::sortOrder)
        .field("keyboardNavigation", &Canvas::keyboardNavigation);
}
TRACTOR_REGISTER(Canvas);

float Canvas::scaleFactor(vec2 screen) const {
    // The logarithms below need positive sizes.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f)
        return 1.0f;
    // A 2560x720 screen against 1280x720 gives 1 and 0; matched at 0.5, the scale is 2^0.5, about
    // 1.41.
    const float lw = std::log2(screen.x / referenceResolution.x);
    const float lh = std::log2(screen.y / referenceResolution.y);
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(lw + (lh - lw) * m);
}

float Canvas::scaleFactor() const { return scaleFactor(ui().screenSize()); }

ScreenRect Canvas::rect() const { return {vec2(0.0f), ui().screenSize()}; }

void Canvas::onEnable() { ui().addCanvas(this); }
void Canvas::onDisable() { ui().removeCanvas(this); }

}  // namespace eng
