// Slider: a value between minValue and maxValue, set by dragging along the slider's rectangle
// (left is minValue) or by controller left/right while focused (a tenth of the range, or 1 for
// whole numbers). Every change runs onValueChanged (an operation taking one argument without an
// authored one receives the value). fillRect's right anchor and handleRect's x anchors follow
// the value, so a fill bar child with anchors (0,0)-(1,1) grows with it.
#pragma once

#include <vector>

#include "platform/ui/selectable.h"
#include "platform/ui/ui_binding.h"

namespace eng {

class UIRect;

class Slider : public Selectable {
    TRACTOR_COMPONENT(Slider)
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    UIRect* fillRect = nullptr;
    UIRect* handleRect = nullptr;
    std::vector<UIBinding> onValueChanged;

    float value() const { return value_; }
    /// Clamps (and rounds for wholeNumbers); runs onValueChanged when the value changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    /// The value as 0..1 of the range.
    float normalizedValue() const;

    bool step(int direction) override;
    void drag(vec2 screenPos) override;
    void onEnable() override { showValue(); }
    /// Moves fillRect and handleRect to the value.
    void showValue();

protected:
    void onActivate() override {}

private:
    float clampValue(float v) const;
    float value_ = 0.0f;
};

}  // namespace eng
