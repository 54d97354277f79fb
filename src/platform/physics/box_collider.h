// BoxCollider: a box of `size` (full edge lengths, local units) around the collider's centre.
#pragma once

#include "platform/physics/collider.h"

namespace eng {

class BoxCollider : public Collider {
    TRACTOR_COMPONENT(BoxCollider)
public:
    vec3 size{1.0f};

protected:
    std::unique_ptr<btCollisionShape> buildShape(vec3 scale, bool forBody) override;
};

}  // namespace eng
