#include "platform/vehicle/minimap.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/render/camera.h"

namespace eng {

void Minimap::reflect(Reflect<Minimap>& r) {
    r.field("target", &Minimap::target)
        .field("mapCamera", &Minimap::mapCamera)
        .field("height", &Minimap::height)
        .field("viewSize", &Minimap::viewSize)
        .field("rotateWithTarget", &Minimap::rotateWithTarget)
        .field("frame", &Minimap::frame);
}
TRACTOR_REGISTER(Minimap);

void Minimap::onEnable() {
    if (frame) frame->setActive(true);
    if (mapCamera) mapCamera->fog = false;  // a map is a plan of the ground, clear in any weather
    place();
}

void Minimap::onDisable() {
    if (frame) frame->setActive(false);
}

void Minimap::afterFrame() { place(); }

vec2 Minimap::mapPoint(vec3 world) const {
    if (!target || viewSize <= 0.0f) return vec2(0.5f);
    const vec3 f = target->transform.forward();
    const float heading = rotateWithTarget ? std::atan2(f.x, f.z) : 0.0f;
    // The map's up is the heading, its right the heading's right (seen from above).
    const vec3 up(std::sin(heading), 0.0f, std::cos(heading)), right(up.z, 0.0f, -up.x);
    const vec3 rel = world - target->transform.position();
    return vec2(0.5f) + vec2(glm::dot(rel, right), glm::dot(rel, up)) / viewSize;
}

void Minimap::place() {
    if (!mapCamera || !target) return;
    mapCamera->orthographic = true;
    mapCamera->orthographicSize = viewSize * 0.5f;
    const vec3 f = target->transform.forward();
    const float heading = rotateWithTarget ? glm::degrees(std::atan2(f.x, f.z)) : 0.0f;
    // Pitched down by 90 degrees: the camera looks straight down with the heading at the top.
    mapCamera->transform().setPositionAndRotation(target->transform.position() + vec3(0.0f, height, 0.0f),
                                                  fromEuler(90.0f, heading, 0.0f));
}

}  // namespace eng
