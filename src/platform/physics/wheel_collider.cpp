/*
 * Keeps the ground contact and pose last written for a wheel, each with its own flag telling
 * whether the stored value counts. The two are independent: clearing the contact leaves the pose
 * in place.
 */
#include "platform/physics/wheel_collider.h"

#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"

namespace eng {

void WheelCollider::reflect(Reflect<WheelCollider>& r) {
    r.field("radius", &WheelCollider::radius, {kMinColliderSize, kMaxColliderSize})
        .field("suspensionDistance", &WheelCollider::suspensionDistance)
        .field("spring", &WheelCollider::spring)
        .field("damper", &WheelCollider::damper)
        .field("center", &WheelCollider::center);
}
TRACTOR_REGISTER(WheelCollider);

bool WheelCollider::getGroundHit(WheelHit& hit) const {
    // Overwrites the caller's hit even when airborne, so nothing from an earlier query stays in
    // it.
    hit = grounded_ ? hit_ : WheelHit{};
    return grounded_;
}

void WheelCollider::setGroundHit(const WheelHit& hit) {
    hit_ = hit;
    grounded_ = true;
}

void WheelCollider::clearGroundHit() {
    hit_ = WheelHit{};
    grounded_ = false;
}

void WheelCollider::getWorldPose(vec3& position, quat& rotation) const {
    // Once set, the flag stays set, so later moves of the object do not show until the next
    // setWorldPose.
    if (hasPose_) {
        position = posePosition_;
        rotation = poseRotation_;
        return;
    }
    position = transform().transformPoint(center);
    rotation = transform().rotation();
}

void WheelCollider::setWorldPose(vec3 position, quat rotation) {
    hasPose_ = true;
    posePosition_ = position;
    poseRotation_ = rotation;
}

}  // namespace eng
