// Rays of the vehicle package (package-internal): they hit only static and kinematic colliders
// (terrain and props), never dynamic bodies such as trolleys, crates or other vehicles, and
// never triggers.
//
// A wheel casts its ray every tick a few centimetres from the last one. Walking the whole
// broadphase for each (the town has thousands of static props) was most of a ray's cost, so
// each wheel keeps the static colliders whose bounds meet a box around its ray, and walks again
// only when the ray leaves that box or the static colliders change. Kinematic ground moves every
// step and is tested afresh. Each candidate is tested as Bullet's ray test does (its broadphase
// bounds, then its shape), so a wheel finds the same hit.
#pragma once

#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

#include <cstdint>
#include <vector>

#include "platform/core/math.h"

class btCollisionObject;

namespace eng {

class PhysicsWorld;
class Transform;

class WheelRaycaster : public btVehicleRaycaster {
public:
    WheelRaycaster(PhysicsWorld& world, const btCollisionObject* self) : world_(world), self_(self) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

    /// Objects hit by the casts since the last clear(), in cast order (null for a miss).
    const std::vector<const btCollisionObject*>& hits() const { return hits_; }
    void clear() { hits_.clear(); }

private:
    /// What one wheel's ray may hit while it stays inside `min`..`max`.
    struct Nearby {
        btVector3 min, max;
        uint64_t version = ~uint64_t(0);  // PhysicsWorld::groundVersion() when gathered
        std::vector<btCollisionObject*> statics;
    };
    void gather(Nearby& n, const btVector3& rayMin, const btVector3& rayMax);

    PhysicsWorld& world_;
    const btCollisionObject* self_;
    std::vector<const btCollisionObject*> hits_;
    std::vector<Nearby> nearby_;  // per wheel, in cast order
};

/// Nearest static or kinematic surface between `from` and `to`; false when there is none.
bool groundRay(PhysicsWorld& world, vec3 from, vec3 to, vec3& point, vec3& normal, const Transform* ignore = nullptr);

}  // namespace eng
