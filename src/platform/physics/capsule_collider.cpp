/*
 * Turns the authored radius, height and axis into one of Bullet's three capsule shapes, with the
 * object's scale already applied to the dimensions.
 */
#include "platform/physics/capsule_collider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/reflect.h"

namespace eng {

void CapsuleCollider::reflect(Reflect<CapsuleCollider>& r) {
    r.base<Collider>()
        .field("radius", &CapsuleCollider::radius, {kMinColliderSize, kMaxColliderSize})
        .field("height", &CapsuleCollider::height, {kMinColliderSize, kMaxColliderSize})
        .field("direction", &CapsuleCollider::direction);
}
TRACTOR_REGISTER(CapsuleCollider);

std::unique_ptr<btCollisionShape> CapsuleCollider::buildShape(vec3 scale, bool) {
    int axis = direction;
    if (axis < 0 || axis > 2) {
        logWarning("CapsuleCollider on " + describe() + ": direction " + std::to_string(direction) +
                   " is not 0, 1 or 2; using 1 (y)");
        axis = 1;
    }
    const float along = scale[axis];
    // Both caps stay round, so the larger of the two cross-axis scales widens the radius; the
    // modulo picks the axes other than the chosen one.
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    // Radius 0.5, height 2 and scale (1, 2, 3) on y give r = 1.5 and a straight part of 4 - 3 = 1.
    const float r = std::max(std::abs(radius) * across, 0.001f);
    // The authored height includes both caps; Bullet wants the straight part only.
    const float straight = std::max(std::abs(height) * along - 2.0f * r, 0.0f);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, straight);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, straight);
    return std::make_unique<btCapsuleShape>(r, straight);
}

}  // namespace eng
