// CharacterController: a walking figure's capsule, moved by game code with Move(). The motion
// is applied with collision against everything solid (the capsule slides along walls and
// slopes; gravity comes with the motion the caller passes). It is itself a kinematic obstacle
// for bodies and trips triggers; it never joins a Rigidbody.
#pragma once

#include "platform/physics/collider.h"

namespace eng {

/// Where the last Move() touched something (bits).
namespace collision_flags {
inline constexpr int kNone = 0;
inline constexpr int kSides = 1;
inline constexpr int kAbove = 2;
inline constexpr int kBelow = 4;
}  // namespace collision_flags

class CharacterController : public Collider {
    TRACTOR_COMPONENT(CharacterController)
public:
    float radius = 0.5f;  ///< local units
    float height = 2.0f;  ///< total, caps included; the capsule stands on local y around `center`

    /// Moves by `motion` (world metres); returns collision_flags bits.
    int Move(vec3 motion);
    /// The last Move() ended standing on a surface no steeper than 45 degrees.
    bool isGrounded() const { return grounded_; }

protected:
    std::unique_ptr<btCollisionShape> buildShape(vec3 scale, bool forBody) override;
    bool joinsBodies() const override { return false; }

private:
    friend class PhysicsWorld;
    bool grounded_ = false;
};

}  // namespace eng
