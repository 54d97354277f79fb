/*
 * Counts game time from each enabling, holds the graphic at its authored opacity, then fades it
 * and switches the object off.
 */
#include "level/screens/overlay_fade.h"

#include <algorithm>

#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/ui/graphic.h"

void OverlayFade::reflect(eng::Reflect<OverlayFade>& r) {
    r.field("holdTime", &OverlayFade::holdTime).field("fadeTime", &OverlayFade::fadeTime);
}
TRACTOR_REGISTER(OverlayFade);

eng::Graphic* OverlayFade::graphic() const { return object().get<eng::Graphic>(); }

void OverlayFade::onEnable() {
    elapsed_ = 0.0f;
    if (eng::Graphic* g = graphic()) {
        // Read only once, while alpha_ is still negative; a restart in mid-fade would otherwise
        // take the faded value as the full one.
        if (alpha_ < 0.0f) alpha_ = g->color.a;
        g->color.a = alpha_;
    }
}

void OverlayFade::onDisable() {
    if (eng::Graphic* g = graphic(); g && alpha_ >= 0.0f) g->color.a = alpha_;
}

void OverlayFade::onFrame() {
    elapsed_ += eng::Time::deltaTime();
    // Negative during the hold, so the clamp below keeps full opacity. With 0.3 and 0.6, 0.6 s
    // elapsed gives t = 0.5, half the opacity. A fadeTime of 0 hides at once after the hold,
    // without dividing by it.
    const float t = fadeTime > 0.0f ? (elapsed_ - holdTime) / fadeTime : (elapsed_ >= holdTime ? 1.0f : 0.0f);
    if (t >= 1.0f) {
        object().setActive(false);
        return;
    }
    if (eng::Graphic* g = graphic()) g->color.a = alpha_ * (1.0f - std::clamp(t, 0.0f, 1.0f));
}
