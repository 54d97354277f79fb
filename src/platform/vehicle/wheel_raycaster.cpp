#include "platform/vehicle/wheel_raycaster.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace eng {

namespace {

constexpr int kGroundGroups = physics_group::kStatic | physics_group::kKinematic;

struct GroundRayCallback : btCollisionWorld::ClosestRayResultCallback {
    GroundRayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* self,
                      const Transform* ignore = nullptr)
        : ClosestRayResultCallback(from, to), self_(self), ignore_(ignore) {
        m_collisionFilterGroup = physics_group::kAllGroups;
        m_collisionFilterMask = kGroundGroups;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // A frozen (kinematic) vehicle must not stand on its own chassis.
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj == self_) return false;
        // Nor may the camera's ray stop at the parts of the vehicle it looks at.
        if (ignore_) {
            if (const Rigidbody* rb = PhysicsWorld::rigidbodyOf(obj); rb && rb->transform().isChildOf(*ignore_)) return false;
            if (const Collider* c = PhysicsWorld::colliderOf(obj); c && c->transform().isChildOf(*ignore_)) return false;
        }
        return ClosestRayResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* self_;
    const Transform* ignore_;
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

bool groundRay(PhysicsWorld& world, vec3 from, vec3 to, vec3& point, vec3& normal, const Transform* ignore) {
    btDiscreteDynamicsWorld* w = world.dynamicsWorld();
    if (!w) return false;
    GroundRayCallback cb(bt(from), bt(to), nullptr, ignore);
    w->rayTest(bt(from), bt(to), cb);
    if (!cb.hasHit()) return false;
    point = glmv(cb.m_hitPointWorld);
    normal = glmv(cb.m_hitNormalWorld.normalized());
    return true;
}

}  // namespace eng
