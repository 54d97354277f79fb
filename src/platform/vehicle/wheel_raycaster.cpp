#include "platform/vehicle/wheel_raycaster.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/physics_world.h"

namespace eng {

namespace {

constexpr int kGroundGroups = physics_group::kStatic | physics_group::kKinematic;

struct GroundRayCallback : btCollisionWorld::ClosestRayResultCallback {
    GroundRayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* self)
        : ClosestRayResultCallback(from, to), self_(self) {
        m_collisionFilterGroup = physics_group::kAllGroups;
        m_collisionFilterMask = kGroundGroups;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // A frozen (kinematic) vehicle must not stand on its own chassis.
        if (static_cast<const btCollisionObject*>(proxy->m_clientObject) == self_) return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* self_;
};

btVector3 bt(vec3 v) { return {v.x, v.y, v.z}; }
vec3 glmv(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

}  // namespace

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    GroundRayCallback cb(from, to, self_);
    world_.rayTest(from, to, cb);
    if (!cb.hasHit()) {
        hits_.push_back(nullptr);
        return nullptr;
    }
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    hits_.push_back(cb.m_collisionObject);
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
}

bool groundRay(PhysicsWorld& world, vec3 from, vec3 to, vec3& point, vec3& normal) {
    btDiscreteDynamicsWorld* w = world.dynamicsWorld();
    if (!w) return false;
    GroundRayCallback cb(bt(from), bt(to), nullptr);
    w->rayTest(bt(from), bt(to), cb);
    if (!cb.hasHit()) return false;
    point = glmv(cb.m_hitPointWorld);
    normal = glmv(cb.m_hitNormalWorld.normalized());
    return true;
}

}  // namespace eng
