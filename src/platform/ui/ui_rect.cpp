/*
 * Computes where a UIRect lies in screen pixels. place() does the arithmetic for one step from
 * parent to child, and screenRect() repeats it from the outermost canvas down to the object.
 * Anchors count y upwards while the result counts it downwards, so vertical terms are subtracted
 * from the parent's bottom edge.
 */
#include "platform/ui/ui_rect.h"

#include <vector>

#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/ui/canvas.h"

namespace eng {

void UIRect::reflect(Reflect<UIRect>& r) {
    r.field("anchorMin", &UIRect::anchorMin)
        .field("anchorMax", &UIRect::anchorMax)
        .field("pivot", &UIRect::pivot)
        .field("anchoredPosition", &UIRect::anchoredPosition)
        .field("sizeDelta", &UIRect::sizeDelta);
}
TRACTOR_REGISTER(UIRect);

void UIRect::fillParent() {
    anchorMin = vec2(0.0f);
    anchorMax = vec2(1.0f);
    anchoredPosition = vec2(0.0f);
    sizeDelta = vec2(0.0f);
}

ScreenRect UIRect::place(const ScreenRect& parent, const UIRect& r, float scale) {
    const vec2 ps = parent.size();
    // Anchor box, screen pixels (y down: anchor y 0 is the parent's bottom edge).
    const float left = parent.min.x + r.anchorMin.x * ps.x;
    const float right = parent.min.x + r.anchorMax.x * ps.x;
    const float bottom = parent.max.y - r.anchorMin.y * ps.y;
    const float top = parent.max.y - r.anchorMax.y * ps.y;
    // Anchors 0 and 1 in a parent 200 wide, with sizeDelta.x -20 and scale 2, give 200 - 40 = 160.
    const float w = (right - left) + r.sizeDelta.x * scale;
    const float h = (bottom - top) + r.sizeDelta.y * scale;
    // The pivot's screen position; the rectangle is then built around it, so resizing leaves this
    // point in place.
    const float px = left + (right - left) * r.pivot.x + r.anchoredPosition.x * scale;
    const float py = bottom - (bottom - top) * r.pivot.y - r.anchoredPosition.y * scale;
    ScreenRect out;
    out.min.x = px - r.pivot.x * w;
    out.max.x = out.min.x + w;
    out.max.y = py + r.pivot.y * h;
    out.min.y = out.max.y - h;
    return out;
}

ScreenRect UIRect::screenRect() const {
    // The path from this object up to the root; the outermost canvas on it is the layout root.
    std::vector<const Transform*> path;
    int canvasAt = -1;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        // Overwritten by each canvas further up, so the outermost one remains.
        if (t->object().get<Canvas>()) canvasAt = static_cast<int>(path.size());
        path.push_back(t);
    }
    if (canvasAt < 0) return {};
    const Canvas& canvas = *path[canvasAt]->object().get<Canvas>();
    ScreenRect rect = canvas.rect();
    const float scale = canvas.scaleFactor();
    // The path is stored from the object upwards, so counting down visits parents before children.
    // Objects without a UIRect leave the rectangle as it is.
    for (int i = canvasAt - 1; i >= 0; --i)
        if (const UIRect* r = path[i]->object().get<UIRect>()) rect = place(rect, *r, scale);
    return rect;
}

}  // namespace eng
