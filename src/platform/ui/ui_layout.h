// The laid-out tree of all live canvases for one frame: every active UI object in drawing order
// with its rectangle and its transform to the screen. Input and drawing both walk it.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/ui/ui_rect.h"

namespace eng {

class Canvas;
class SceneObject;
class Selectable;

/// 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    bool identity = true;

    vec2 apply(vec2 p) const { return identity ? p : vec2(a * p.x + c * p.y + tx, b * p.x + d * p.y + ty); }
    Affine2 operator*(const Affine2& o) const;
    Affine2 inverse() const;
    /// Rotation by `degrees` (counter-clockwise on screen) and scale about `pivot`.
    static Affine2 about(vec2 pivot, float degrees, vec2 scale);
};

struct UINode {
    SceneObject* object = nullptr;
    const Canvas* canvas = nullptr;  ///< the root canvas the node is laid out on
    ScreenRect rect;                 ///< in the node's layout space (screen pixels before `toScreen`)
    Affine2 toScreen;
    float scale = 1.0f;  ///< screen pixels per canvas unit
    Selectable* selectable = nullptr;
    /// The selectable this object is drawn as part of: its own, or the nearest one above it.
    Selectable* owner = nullptr;
    int depth = 0;  ///< 0 for a canvas root
};

/// Lays out the live root canvases (sorted by sortOrder) into `out`, in drawing order.
void layoutCanvases(const std::vector<Canvas*>& canvases, vec2 screen, std::vector<UINode>& out);

}  // namespace eng
