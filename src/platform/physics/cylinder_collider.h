// CylinderCollider: an upright cylinder (local y axis) of `radius` and `height`.
#pragma once

#include "platform/physics/collider.h"

namespace eng {

class CylinderCollider : public Collider {
    TRACTOR_COMPONENT(CylinderCollider)
public:
    float radius = 0.5f;
    float height = 1.0f;

protected:
    std::unique_ptr<btCollisionShape> buildShape(vec3 scale, bool forBody) override;
};

}  // namespace eng
