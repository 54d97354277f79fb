/*
 * Builds an upright Bullet cylinder from the authored radius and full height, flooring both before
 * the scale is applied.
 */
#include "platform/physics/cylinder_collider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "platform/core/reflect.h"

namespace eng {

void CylinderCollider::reflect(Reflect<CylinderCollider>& r) {
    r.base<Collider>()
        .field("radius", &CylinderCollider::radius, {kMinColliderSize, kMaxColliderSize})
        .field("height", &CylinderCollider::height, {kMinColliderSize, kMaxColliderSize});
}
TRACTOR_REGISTER(CylinderCollider);

std::unique_ptr<btCollisionShape> CylinderCollider::buildShape(vec3 scale, bool) {
    const float r = std::max(std::abs(radius), 0.001f);
    const float h = std::max(std::abs(height) * 0.5f, 0.001f);
    // Bullet takes half extents, hence the halved height: radius 0.5, height 1 and scale (2, 3, 2)
    // give (1, 1.5, 1).
    return std::make_unique<btCylinderShape>(btVector3(r * scale.x, h * scale.y, r * scale.z));
}

}  // namespace eng
