// Whether the player can press what a screen shows: every shown, interactable button, toggle or
// slider under an object must be the one a press at its centre reaches, on the screen. A pop-up's
// backdrop left over a button, or a button laid out off a wide or narrow screen, shows up here.
#pragma once

#include <string>
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace test_support {

/// The paths of the selectables under `root` that a press at their centre would not reach, one a
/// line; empty when all can be pressed, "nothing to press" when none is shown. The UI must have
/// been laid out (a frame has run).
inline std::string unreachable(const eng::SceneObject* root) {
    std::vector<eng::Selectable*> all;
    root->getAllInChildren(all);
    const eng::vec2 screen = eng::ui().screenSize();
    std::string missed;
    int pressable = 0;
    for (eng::Selectable* s : all) {
        if (!s->isInteractable()) continue;
        ++pressable;
        const eng::UIRect* r = s->object().get<eng::UIRect>();
        if (!r) continue;
        const eng::vec2 c = r->screenRect().center();
        const bool onScreen = c.x >= 0 && c.y >= 0 && c.x <= screen.x && c.y <= screen.y;
        if (!onScreen || eng::ui().selectableAt(c) != s) missed += s->object().path() + "\n";
    }
    return pressable ? missed : "nothing to press";
}

}  // namespace test_support
