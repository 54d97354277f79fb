// Toggle: an on/off switch. A click flips isOn; every change runs the onValueChanged bindings
// (an operation taking one argument without an authored one receives isOn). `graphic` (the
// check mark or switch knob) is shown while on, `offGraphic` while off.
#pragma once

#include <vector>

#include "platform/ui/selectable.h"
#include "platform/ui/ui_binding.h"

namespace eng {

class Graphic;

class Toggle : public Selectable {
    TRACTOR_COMPONENT(Toggle)
public:
    Graphic* graphic = nullptr;
    Graphic* offGraphic = nullptr;
    std::vector<UIBinding> onValueChanged;

    bool isOn() const { return isOn_; }
    /// Sets the state; runs onValueChanged when it changes.
    void setIsOn(bool on);
    /// Sets the state without running the bindings.
    void setIsOnWithoutNotify(bool on);

    void onEnable() override { showState(); }
    /// Shows graphic / offGraphic for the state (also after a field is set from outside).
    void showState();

protected:
    void onActivate() override { setIsOn(!isOn_); }

private:
    bool isOn_ = true;
};

}  // namespace eng
