/*
 * Each frame starts by putting the notice back at the place saved on creation, then tests that
 * place against the gate. The gate's visible renderables are boxed in world space, their corners
 * projected through the main camera, and the pixel box around them compared with the notice's
 * rectangle. An overlap sends the notice to otherPlace for that frame.
 */
#include "level/clear_of_next_gate.h"

#include <algorithm>
#include <vector>

#include "level/check_point_controller.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/renderable.h"
#include "platform/ui/ui_rect.h"

void ClearOfNextGate::reflect(eng::Reflect<ClearOfNextGate>& r) { r.field("otherPlace", &ClearOfNextGate::otherPlace); }
TRACTOR_REGISTER(ClearOfNextGate);

void ClearOfNextGate::onCreate() {
    if (const eng::UIRect* r = object().get<eng::UIRect>()) place_ = r->anchoredPosition;
}

void ClearOfNextGate::onFrame() {
    eng::UIRect* r = object().get<eng::UIRect>();
    if (!r) return;
    // The test needs the notice at its authored place: measured at otherPlace it would find no
    // overlap and jump back, flickering between the two.
    r->anchoredPosition = place_;
    if (gateDrawnOver(r->screenRect())) r->anchoredPosition = otherPlace;
}

bool ClearOfNextGate::gateDrawnOver(const eng::ScreenRect& notice) const {
    const CheckPointController* c = CheckPointController::instance;
    const eng::SceneObject* target = c ? c->targetCheckPoint : nullptr;
    const eng::Camera* camera = eng::Camera::main();
    if (!target || !camera) return false;
    // The gate is the checkpoint the target belongs to.
    const eng::SceneObject& gate = target->transform.parent() ? target->transform.parent()->object() : *target;
    std::vector<eng::Renderable*> parts;
    gate.getAllInChildren(parts);
    const float w = static_cast<float>(eng::graphics().screenWidth());
    const float h = static_cast<float>(std::max(1, eng::graphics().screenHeight()));
    // The box starts inside out, so a gate with no corner in front of the camera overlaps nothing.
    eng::vec2 lo(1e9f), hi(-1e9f);
    for (const eng::Renderable* part : parts) {
        if (!part->isActiveAndEnabled()) continue;
        const eng::Bounds b = part->worldBounds();
        for (int i = 0; i < 8; ++i) {
            // The bits of i pick the signs: i = 5 gives (+1, -1, +1).
            const eng::vec3 corner =
                b.center + b.extents * eng::vec3(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
            const eng::vec3 v = camera->worldToViewportPoint(corner, w / h);
            if (v.z <= 0.0f) continue;  // behind the camera
            // Viewport y runs upwards and pixel y downwards: (0.5, 0.25) on a 1920 x 1080 screen
            // becomes (960, 810).
            const eng::vec2 px(v.x * w, (1.0f - v.y) * h);
            lo = glm::min(lo, px);
            hi = glm::max(hi, px);
        }
    }
    return lo.x < notice.max.x && hi.x > notice.min.x && lo.y < notice.max.y && hi.y > notice.min.y;
}
