/*
 * Lists enabled cameras in their scene's RenderWorld and turns a camera's settings and transform
 * into matrices and cull distances. main() searches those lists, so it finds a camera only between
 * onEnable and onDisable.
 */
#include "platform/render/camera.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/render_world.h"

namespace eng {

void Camera::reflect(Reflect<Camera>& r) {
    r.field("fieldOfView", &Camera::fieldOfView).field("nearClipPlane", &Camera::nearClipPlane);
    r.field("farClipPlane", &Camera::farClipPlane).field("orthographic", &Camera::orthographic);
    r.field("orthographicSize", &Camera::orthographicSize).field("clearFlags", &Camera::clearFlags);
    r.field("backgroundColor", &Camera::backgroundColor).field("depth", &Camera::depth).field("rect", &Camera::rect);
    r.field("cullingMask", &Camera::cullingMask).field("layerCullDistances", &Camera::layerCullDistances);
    r.field("layerCullSpherical", &Camera::layerCullSpherical).field("targetTexture", &Camera::targetTexture);
    r.field("targetSize", &Camera::targetSize, {1, 8192}).field("drawInterval", &Camera::drawInterval);
    r.field("fog", &Camera::fog);
}
TRACTOR_REGISTER(Camera);

void Camera::onEnable() { RenderWorld::add(object().scene()->service<RenderWorld>().cameras, this); }

void Camera::onDisable() {
    if (auto* w = object().scene()->findService<RenderWorld>()) RenderWorld::remove(w->cameras, this);
}

Camera* Camera::main() {
    // The active scene comes first, so its tagged camera wins over one in the persistent scene;
    // within a scene the first in the list wins.
    for (Scene* s : {engine().activeScene(), &engine().persistentScene()}) {
        if (!s) continue;
        if (auto* w = s->findService<RenderWorld>())
            for (Camera* c : w->cameras)
                if (c->object().tag == "MainCamera") return c;
    }
    return nullptr;
}

float Camera::cullDistance(int layer) const {
    // A layer outside the table counts as having no limit. An entry can only shorten the range:
    // 1500 with a far plane of 1000 gives 1000.
    if (layer >= 0 && layer < static_cast<int>(layerCullDistances.size()) && layerCullDistances[layer] > 0.0f)
        return std::min(layerCullDistances[layer], farClipPlane);
    return farClipPlane;
}

mat4 Camera::viewMatrix() const {
    // The engine looks along +Z with +X to the right; GL views look along -Z, so Z flips.
    const mat4 world = glm::translate(mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    // The flip comes after the inverse, so it acts in view space: a point 5 m ahead goes from z =
    // 5 to z = -5. The object's scale is left out.
    return glm::scale(mat4(1.0f), vec3(1, 1, -1)) * glm::inverse(world);
}

mat4 Camera::projectionMatrix(float aspect) const {
    // Keeps 0 < n < f for any authored values, because the projections divide by f - n. A near
    // plane of 0.05 with a far plane of 0 gives f = 0.06.
    const float n = std::max(nearClipPlane, 0.001f), f = std::max(farClipPlane, n + 0.01f);
    if (orthographic) {
        const float h = orthographicSize, w = h * aspect;
        return glm::ortho(-w, w, -h, h, n, f);
    }
    return glm::perspective(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspect, n, f);
}

vec3 Camera::worldToViewportPoint(vec3 world, float aspect) const {
    const vec4 clip = projectionMatrix(aspect) * viewMatrix() * vec4(world, 1.0f);
    // In perspective, w is 0 for points in the camera's own plane. Points behind it have a
    // negative w and come out mirrored in x and y, so callers need the sign of the returned z to
    // tell them apart.
    const vec3 ndc = vec3(clip) / (clip.w != 0.0f ? clip.w : 1.0f);
    const float along = glm::dot(world - transform().position(), transform().forward());
    return {0.5f * ndc.x + 0.5f, 0.5f * ndc.y + 0.5f, along};
}

}  // namespace eng
