// Whether the player can press what a screen shows: every shown, interactable button, toggle or
// slider under an object must be the one a press at its centre reaches, on the screen, and so must
// a press anywhere on the pictures it is drawn with (its children's rectangles: a badge or a pill
// that hangs over its edge) wherever nothing else is drawn over them. A pop-up's backdrop left
// over a button, a button laid out off a wide or narrow screen, or a picture of a button that
// lets presses fall through shows up here.
#pragma once

#include <string>
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace test_support {

namespace detail {

/// The rectangle a graphic is drawn in: its object's, or the nearest parent's with a UIRect.
inline eng::ScreenRect drawnRect(const eng::Graphic& g) {
    for (const eng::Transform* t = &g.transform(); t; t = t->parent())
        if (const auto* r = t->object().get<eng::UIRect>()) return r->screenRect();
    return {};
}

inline bool draws(const eng::Graphic& g) {
    if (!g.visible()) return false;
    const auto* text = dynamic_cast<const eng::Text*>(&g);
    return !text || !text->text.empty();
}

/// Nine points of a rectangle, `inset` pixels inside its edges: corners, edge middles, centre.
inline std::vector<eng::vec2> samples(const eng::ScreenRect& r, float inset) {
    std::vector<eng::vec2> out;
    const eng::vec2 lo = r.min + inset, hi = r.max - inset;
    if (lo.x > hi.x || lo.y > hi.y) return out;
    for (float fy : {0.0f, 0.5f, 1.0f})
        for (float fx : {0.0f, 0.5f, 1.0f}) out.push_back(glm::mix(lo, hi, eng::vec2(fx, fy)));
    return out;
}

}  // namespace detail

/// The paths of the selectables under `root` that a press at their centre would not reach, and of
/// the graphics of a selectable that a press on them would not reach where they are drawn on top,
/// one a line; empty when all can be pressed, "nothing to press" when none is shown. The UI must
/// have been laid out (a frame has run).
inline std::string unreachable(const eng::SceneObject* root) {
    std::vector<eng::Selectable*> all;
    root->getAllInChildren(all);
    eng::ui().draw();  // what is drawn, in order: the topmost picture at a point is the one pressed
    const std::vector<const eng::Graphic*>& drawn = eng::ui().drawStats().drawn;
    auto topmost = [&](eng::vec2 p) -> const eng::Graphic* {
        for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
            if (detail::draws(**it) && detail::drawnRect(**it).contains(p)) return *it;
        return nullptr;
    };
    const eng::vec2 screen = eng::ui().screenSize();
    auto onScreen = [&](eng::vec2 p) { return p.x >= 0 && p.y >= 0 && p.x <= screen.x && p.y <= screen.y; };
    std::string missed;
    int pressable = 0;
    for (eng::Selectable* s : all) {
        if (!s->isInteractable()) continue;
        ++pressable;
        const eng::UIRect* r = s->object().get<eng::UIRect>();
        if (!r) continue;
        const eng::vec2 c = r->screenRect().center();
        if (!onScreen(c) || eng::ui().selectableAt(c) != s) {
            missed += s->object().path() + "\n";
            continue;
        }
        std::vector<eng::Graphic*> pictures;
        s->object().getAllInChildren(pictures);
        for (const eng::Graphic* g : pictures) {
            if (!detail::draws(*g) || g->object().getInParent<eng::Selectable>() != s) continue;
            for (const eng::vec2 p : detail::samples(detail::drawnRect(*g), 2.0f)) {
                const eng::Graphic* top = topmost(p);
                if (!onScreen(p) || !top || top->object().getInParent<eng::Selectable>() != s) continue;
                if (eng::ui().selectableAt(p) != s) {
                    missed += g->object().path() + " at " + std::to_string(static_cast<int>(p.x)) + "," +
                              std::to_string(static_cast<int>(p.y)) + "\n";
                    break;
                }
            }
        }
    }
    return pressable ? missed : "nothing to press";
}

}  // namespace test_support
