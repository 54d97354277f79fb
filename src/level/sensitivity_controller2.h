// SensitivityController2: the steering-sensitivity slider of the settings. It shows the saved
// SensitivityValue and stores the player's choice (a value of 0 or less jumps back to 0.04 and
// stores nothing). The level applies the saved value to the on-screen driving controls: the
// middle of the slider (0.5) steers as authored, the ends a quarter and twice as quickly.
#pragma once

#include "platform/core/component.h"

namespace eng {
class DrivingControls;
class Slider;
}  // namespace eng

class SensitivityController2 : public eng::Component {
    TRACTOR_COMPONENT(SensitivityController2)
public:
    /// The slider (authored).
    eng::Slider* slr = nullptr;

    /// The lowest value the slider keeps.
    static constexpr float kMinimum = 0.04f;
    /// The value that steers as authored (shown for a record that never chose one).
    static constexpr float kNeutral = 0.5f;

    void onEnable() override;
    /// The slider's change event (authored).
    void OnValueChanged();

    /// The factor a saved SensitivityValue gives the driving controls' steering (a value never
    /// chosen, 0, steers as authored).
    static float steeringFactor(float sensitivityValue);
    /// Gives the controls the saved sensitivity of the progress store (when there is one).
    static void applySaved(eng::DrivingControls& controls);
};
