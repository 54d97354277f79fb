#include "platform/physics/box_collider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "platform/core/reflect.h"
#include "platform/physics/bullet_convert.h"

namespace eng {

void BoxCollider::reflect(Reflect<BoxCollider>& r) {
    r.base<Collider>().field("size", &BoxCollider::size, {kMinColliderSize, kMaxColliderSize});
}
TRACTOR_REGISTER(BoxCollider);

std::unique_ptr<btCollisionShape> BoxCollider::buildShape(vec3 scale, bool) {
    const vec3 half = glm::max(glm::abs(size) * scale * 0.5f, vec3(0.001f));
    auto box = std::make_unique<btBoxShape>(toBt(half));
    // Bullet keeps the margin inside the box; thin boxes need a thinner one.
    box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
    return box;
}

}  // namespace eng
