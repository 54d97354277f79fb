/*
 * Exposes the radius as a reflected field and turns it, with the object's scale, into a Bullet
 * sphere.
 */
#include "platform/physics/sphere_collider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "platform/core/reflect.h"

namespace eng {

void SphereCollider::reflect(Reflect<SphereCollider>& r) {
    r.base<Collider>().field("radius", &SphereCollider::radius, {kMinColliderSize, kMaxColliderSize});
}
TRACTOR_REGISTER(SphereCollider);

std::unique_ptr<btCollisionShape> SphereCollider::buildShape(vec3 scale, bool) {
    const float s = std::max({scale.x, scale.y, scale.z});
    // Radius 0.5 at scale (1, 3, 2) gives 1.5; a radius of 0 is raised to 0.001.
    return std::make_unique<btSphereShape>(std::max(std::abs(radius) * s, 0.001f));
}

}  // namespace eng
