// CapsuleCollider: a capsule of `radius` and total `height` (caps included) along the local
// axis `direction` (0 = x, 1 = y, 2 = z).
#pragma once

#include "platform/physics/collider.h"

namespace eng {

class CapsuleCollider : public Collider {
    TRACTOR_COMPONENT(CapsuleCollider)
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

protected:
    std::unique_ptr<btCollisionShape> buildShape(vec3 scale, bool forBody) override;
};

}  // namespace eng
