/*
 * Turns canvases into a flat list of nodes in drawing order, parents before their children. A
 * canvas root covers the whole screen; below it, rectangles are placed from the parent's unrotated
 * rectangle, while rotation and scale gather separately in a matrix handed down the tree. A screen
 * point therefore has to go through the inverse of a node's matrix before it is compared with the
 * node's rectangle.
 */
#include "platform/ui/ui_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/selectable.h"

namespace eng {

// The product applies o first and this map second, so a parent's map stands on the left of its
// child's.
Affine2 Affine2::operator*(const Affine2& o) const {
    if (identity) return o;
    if (o.identity) return *this;
    Affine2 r;
    r.identity = false;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

Affine2 Affine2::inverse() const {
    if (identity) return *this;
    const float det = a * d - b * c;
    // An element scaled to zero has no inverse; sending points to (-1e9, -1e9) makes ordinary hit
    // tests miss it without a division by zero.
    if (std::abs(det) < 1e-12f) return Affine2{0, 0, 0, 0, -1e9f, -1e9f, false};  // maps nothing inside
    Affine2 r;
    r.identity = false;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

Affine2 Affine2::about(vec2 pivot, float degrees, vec2 scale) {
    if (degrees == 0.0f && scale == vec2(1.0f)) return {};
    // Screen y points down, so a counter-clockwise turn on screen is a negative angle here.
    const float rad = -glm::radians(degrees);
    const float cs = std::cos(rad), sn = std::sin(rad);
    Affine2 r;
    r.identity = false;
    r.a = cs * scale.x;
    r.b = sn * scale.x;
    r.c = -sn * scale.y;
    r.d = cs * scale.y;
    // The translation keeps the pivot in place: with pivot x 10, scale 2 and no turn, tx is 10 -
    // 20 = -10, so 10 maps to 20 - 10 = 10.
    r.tx = pivot.x - (r.a * pivot.x + r.c * pivot.y);
    r.ty = pivot.y - (r.b * pivot.x + r.d * pivot.y);
    return r;
}

namespace {

float zDegrees(const Transform& t) {
    float z = t.localEulerAngles().z;
    // Brings 350 degrees to -10. Angles under 1e-4 then become exactly zero, which lets about()
    // keep its identity shortcut.
    if (z > 180.0f) z -= 360.0f;
    return std::abs(z) < 1e-4f ? 0.0f : z;
}

void walk(SceneObject& o, const Canvas* canvas, const ScreenRect& parentRect, const Affine2& parentM, float scale,
          int depth, Selectable* owner, std::vector<UINode>& out) {
    UINode n;
    n.object = &o;
    n.canvas = canvas;
    n.scale = scale;
    n.depth = depth;
    const UIRect* r = o.get<UIRect>();
    n.rect = r ? UIRect::place(parentRect, *r, scale) : parentRect;
    n.selectable = o.get<Selectable>();
    n.owner = n.selectable ? n.selectable : owner;
    vec2 s(o.transform.localScale());
    if (n.selectable && n.selectable->isPressed()) s *= n.selectable->pressedScale;
    // The pivot counts y upwards but the rectangle downwards, hence 1 - y: pivot y 0 lands on the
    // bottom edge, max.y.
    const vec2 pivot = r ? n.rect.min + vec2(r->pivot.x, 1.0f - r->pivot.y) * n.rect.size() : n.rect.center();
    n.toScreen = parentM * Affine2::about(pivot, zDegrees(o.transform), s);
    out.push_back(n);
    const ScreenRect rect = n.rect;
    const Affine2 m = n.toScreen;
    for (Transform* ch : o.transform.children())
        if (ch->object().activeInHierarchy()) walk(ch->object(), canvas, rect, m, scale, depth + 1, n.owner, out);
}

}  // namespace

void layoutCanvases(const std::vector<Canvas*>& canvases, vec2 screen, std::vector<UINode>& out) {
    out.clear();
    static thread_local std::vector<Canvas*> roots;
    roots.clear();
    for (Canvas* c : canvases) {
        const Transform* p = c->transform().parent();
        if (p && p->object().getInParent<Canvas>()) continue;  // nested: drawn with its root
        roots.push_back(c);
    }
    // Canvases with equal sortOrder keep the order they have in the input.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (Canvas* c : roots) {
        UINode root;
        root.object = &c->object();
        root.canvas = c;
        root.scale = c->scaleFactor(screen);
        root.rect = {vec2(0.0f), screen};
        root.selectable = root.owner = c->object().get<Selectable>();
        out.push_back(root);
        for (Transform* ch : c->transform().children())
            if (ch->object().activeInHierarchy())
                walk(ch->object(), c, root.rect, root.toScreen, root.scale, 1, root.owner, out);
    }
}

}  // namespace eng
