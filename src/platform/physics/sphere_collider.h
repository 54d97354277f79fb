// SphereCollider: a sphere of `radius` around the collider's centre (the largest scale axis
// scales it).
#pragma once

#include "platform/physics/collider.h"

namespace eng {

class SphereCollider : public Collider {
    TRACTOR_COMPONENT(SphereCollider)
public:
    float radius = 0.5f;

protected:
    std::unique_ptr<btCollisionShape> buildShape(vec3 scale, bool forBody) override;
};

}  // namespace eng
