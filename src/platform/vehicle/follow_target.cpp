/*
 * Copies a target's position, and its heading if wanted, onto this object in afterFrame; without a
 * target the object is left alone.
 */
#include "platform/vehicle/follow_target.h"

#include <cmath>

#include "platform/core/scene_object.h"

namespace eng {

void FollowTarget::reflect(Reflect<FollowTarget>& r) {
    r.field("offset", &FollowTarget::offset).field("followHeading", &FollowTarget::followHeading);
}
TRACTOR_REGISTER(FollowTarget);

void FollowTarget::afterFrame() {
    if (!target) return;
    const vec3 f = target->forward();
    // Only x and z count, so a forward of (1, 5, 1) still gives 45 degrees.
    const float heading = glm::degrees(std::atan2(f.x, f.z));
    const quat q = followHeading ? fromEuler(0.0f, heading, 0.0f) : transform().rotation();
    transform().setPositionAndRotation(target->transformPoint(offset), q);
}

}  // namespace eng
