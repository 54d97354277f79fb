/*
 * Keeps a number within a range and moves the fill and handle anchors to match. Dragging and
 * controller steps both go through setValue(), which clamps, stores, updates the anchors and then
 * runs the bindings, so a handler already sees the new value.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_rect.h"

namespace eng {

void Slider::reflect(Reflect<Slider>& r) {
    r.base<Selectable>()
        .field("value", &Slider::value_)
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("onValueChanged", &Slider::onValueChanged);
    r.op("setValue", &Slider::setValue);
}
TRACTOR_REGISTER(Slider);

float Slider::clampValue(float v) const {
    if (std::isnan(v)) v = minValue;
    // std::clamp needs its bounds in order, so a range authored backwards is sorted first.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v) {
    v = clampValue(v);
    // Compared after clamping, so dragging on past an end does not run the bindings again.
    if (v == value_) return;
    value_ = v;
    showValue();
    invokeBindings(onValueChanged, v);
}

void Slider::setValueWithoutNotify(float v) {
    value_ = clampValue(v);
    showValue();
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    // Works for a reversed range too: from 10 to 0, a value of 2.5 gives (2.5 - 10) / (0 - 10) =
    // 0.75.
    return std::clamp((clampValue(value_) - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::showValue() {
    const float n = normalizedValue();
    if (fillRect && !fillRect->destroyed()) {
        fillRect->anchorMin.x = 0.0f;
        fillRect->anchorMax.x = n;
    }
    if (handleRect && !handleRect->destroyed()) handleRect->anchorMin.x = handleRect->anchorMax.x = n;
}

bool Slider::step(int direction) {
    const float stepSize = wholeNumbers ? 1.0f : (maxValue - minValue) / 10.0f;
    setValue(value_ + static_cast<float>(direction) * stepSize);
    return true;
}

void Slider::drag(vec2 screenPos) {
    const UIRect* rect = object().get<UIRect>();
    const ScreenRect r = rect ? rect->screenRect() : ScreenRect{};
    // Without a width there is nothing to divide by, so the value stays.
    if (r.size().x <= 0.0f) return;
    const float n = std::clamp((screenPos.x - r.min.x) / r.size().x, 0.0f, 1.0f);
    // With the left edge at 100, a width of 200 and the pointer at 150, n is 0.25; a range of 0 to
    // 10 then gives 2.5.
    setValue(minValue + n * (maxValue - minValue));
}

}  // namespace eng
