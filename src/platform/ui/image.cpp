/*
 * Exposes an image's look to reflection and keeps its fill share within 0 to 1. The reflected
 * field is the raw member, so a value written through it bypasses setFillAmount().
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/reflect.h"

namespace eng {

void Image::reflect(Reflect<Image>& r) {
    r.base<Graphic>()
        .field("sprite", &Image::sprite)
        .field("texture", &Image::texture)
        .field("cornerRadius", &Image::cornerRadius)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("fillAmount", &Image::fillAmount_)
        .field("outlineWidth", &Image::outlineWidth)
        .field("outlineColor", &Image::outlineColor)
        .field("shadowSize", &Image::shadowSize)
        .field("shadowOffset", &Image::shadowOffset)
        .field("shadowColor", &Image::shadowColor);
}
TRACTOR_REGISTER(Image);

// Authored or console-set values are clamped on the way out, so every reader sees 0..1.
float Image::fillAmount() const { return std::isnan(fillAmount_) ? 0.0f : std::clamp(fillAmount_, 0.0f, 1.0f); }

// NaN is tested first because std::clamp would hand it straight back; 1.7 is stored as 1, -0.2 as
// 0 and NaN as 0.
void Image::setFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

}  // namespace eng
