// Button: runs its onClick bindings when clicked (pointer released over it, or controller A).
#pragma once

#include <vector>

#include "platform/ui/selectable.h"
#include "platform/ui/ui_binding.h"

namespace eng {

class Button : public Selectable {
    TRACTOR_COMPONENT(Button)
public:
    std::vector<UIBinding> onClick;

    /// Clicks the button from code (runs onClick even when not interactable, as a press can't).
    void click() { activate(); }

protected:
    void onActivate() override { invokeBindings(onClick); }
};

}  // namespace eng
