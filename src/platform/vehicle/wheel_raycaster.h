// Rays of the vehicle package (package-internal): they hit only static and kinematic colliders
// (terrain and props), never dynamic bodies such as trolleys, crates or other vehicles, and
// never triggers.
#pragma once

#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

#include <vector>

#include "platform/core/math.h"

class btCollisionObject;
class btDynamicsWorld;

namespace eng {

class PhysicsWorld;
class Transform;

class WheelRaycaster : public btVehicleRaycaster {
public:
    WheelRaycaster(btDynamicsWorld& world, const btCollisionObject* self) : world_(world), self_(self) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

    /// Objects hit by the casts since the last clear(), in cast order (null for a miss).
    const std::vector<const btCollisionObject*>& hits() const { return hits_; }
    void clear() { hits_.clear(); }

private:
    btDynamicsWorld& world_;
    const btCollisionObject* self_;
    std::vector<const btCollisionObject*> hits_;
};

/// Nearest static or kinematic surface between `from` and `to`; false when there is none.
bool groundRay(PhysicsWorld& world, vec3 from, vec3 to, vec3& point, vec3& normal, const Transform* ignore = nullptr);

}  // namespace eng
