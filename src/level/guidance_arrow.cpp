/*
 * Tilts the direction arrow so that the camera can see its face, and keeps a distance text beneath
 * it on the screen. The heading comes from the parent object, which the Helper turns; only this
 * object's own rotation is set here. The Helper's target and the arrow's mesh decide whether the
 * distance is shown, so the text goes when the Helper hides the mesh near a target.
 */
#include "level/guidance_arrow.h"

#include <cmath>
#include <string>

#include "level/helper.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

void GuidanceArrow::reflect(eng::Reflect<GuidanceArrow>& r) {
    r.field("riseDegrees", &GuidanceArrow::riseDegrees)
        .field("distanceText", &GuidanceArrow::distanceText)
        .field("distanceOffset", &GuidanceArrow::distanceOffset);
}
TRACTOR_REGISTER(GuidanceArrow);

// The text is an object of its own on the HUD, so it has to be hidden along with the arrow.
void GuidanceArrow::onDisable() { showDistance(false, 0.0f); }

void GuidanceArrow::afterFrame() {
    const eng::Camera* camera = eng::Camera::main();
    const eng::Transform* holder = transform().parent();
    const Helper* helper = holder ? holder->object().get<Helper>() : nullptr;
    const eng::MeshRenderer* mesh = object().get<eng::MeshRenderer>();
    const bool shown = helper && helper->Target && (!mesh || mesh->isActiveAndEnabled());
    if (!camera || !holder) return;

    // The way to point: the heading the Helper gave, level.
    eng::vec3 way = holder->forward();
    way.y = 0.0f;
    if (glm::length(way) < 1e-4f) return;
    way = glm::normalize(way);
    const eng::vec3 at = transform().position();
    eng::vec3 look = camera->transform().forward();
    look.y = 0.0f;
    // 1 when the arrow points away from the camera, 0 across its view, -1 toward it; also 0 when
    // the camera looks straight up or down and has no heading.
    const float away = glm::length(look) > 1e-4f ? glm::dot(way, glm::normalize(look)) : 0.0f;
    // At 35 degrees and away = 1 the level heading gains tan 35 = 0.70 of height, a rise of 35
    // degrees; at -1 it dips as much, at 0 it stays level.
    const eng::vec3 axis =
        glm::normalize(way + eng::vec3(0.0f, 1.0f, 0.0f) * away * std::tan(glm::radians(riseDegrees)));
    // Its face turned to the camera as far as the axis allows.
    const eng::vec3 toCamera = camera->transform().position() - at;
    // Taking out the part along the axis leaves a direction square to it, which the rotation can
    // use as its up side. Nothing is left when the camera lies on the axis, hence the fallback.
    eng::vec3 face = toCamera - glm::dot(toCamera, axis) * axis;
    face = glm::length(face) > 1e-4f ? glm::normalize(face) : eng::vec3(0.0f, 1.0f, 0.0f);
    transform().setRotation(eng::lookRotation(axis, face));

    if (!shown) {
        showDistance(false, 0.0f);
        return;
    }
    eng::vec3 to = helper->Target->transform.position() - at;
    to.y = 0.0f;
    showDistance(true, glm::length(to));
    if (!distanceText) return;
    const float aspect = static_cast<float>(eng::graphics().screenWidth()) /
                         static_cast<float>(std::max(1, eng::graphics().screenHeight()));
    const eng::vec3 p = camera->worldToViewportPoint(at, aspect);
    if (p.z <= 0.0f) {  // behind the camera
        showDistance(false, 0.0f);
        return;
    }
    if (eng::UIRect* r = distanceText->object().get<eng::UIRect>()) {
        // Both anchors on the arrow's viewport point make the offset count from there at any
        // screen size.
        r->anchorMin = r->anchorMax = eng::vec2(p.x, p.y);
        r->anchoredPosition = distanceOffset;
    }
}

void GuidanceArrow::showDistance(bool on, float metres) {
    if (!distanceText) return;
    if (distanceText->object().activeSelf() != on) distanceText->object().setActive(on);
    const int m = static_cast<int>(std::lround(metres));
    // The text is rebuilt only when the whole metre changes: 84.6 and 85.3 both read "85 m".
    if (!on || m == shownMetres_) return;
    shownMetres_ = m;
    distanceText->text = std::to_string(m) + " m";
}
