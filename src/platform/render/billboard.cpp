/*
 * Builds the matrix that turns a quad towards a camera and a box that holds the quad at any angle.
 */
#include "platform/render/billboard.h"

#include <cmath>

#include "platform/core/scene_object.h"

namespace eng {

void Billboard::reflect(Reflect<Billboard>& r) {
    r.base<Renderable>();
    r.field("size", &Billboard::size)
        .field("keepUpright", &Billboard::keepUpright)
        .field("material", &Billboard::material);
}
TRACTOR_REGISTER(Billboard);

Billboard::Billboard() { castShadows = false; }

mat4 Billboard::facing(vec3 cameraPosition, quat cameraRotation) const {
    const vec3 pos = transform().position();
    const vec3 scale = transform().lossyScale();
    quat rot = cameraRotation;
    if (keepUpright) {
        // Turn about Y only, towards the camera.
        const vec3 to = cameraPosition - pos;
        // Turning +Z by this heading points it away from the camera, so the quad's -Z side faces
        // it. A camera on the +X side gives (1, 0, 0) and a heading of -90 degrees.
        const float heading = std::atan2(-to.x, -to.z);
        rot = glm::angleAxis(heading, vec3(0, 1, 0));
    }
    return glm::translate(mat4(1.0f), pos) * glm::mat4_cast(rot) *
           glm::scale(mat4(1.0f), vec3(size.x * scale.x, size.y * scale.y, 1.0f));
}

Bounds Billboard::worldBounds() const {
    const vec3 s = transform().lossyScale();
    // Half the diagonal on every axis covers any rotation: a 3 by 4 quad gets 2.5.
    const float r = 0.5f * glm::length(vec2(size.x * s.x, size.y * s.y));
    return {transform().position(), vec3(r)};
}

}  // namespace eng
