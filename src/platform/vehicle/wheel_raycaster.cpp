/*
 * Finds the ground under vehicle wheels with rays that see only static and kinematic colliders. A
 * wheel's cast reuses the static colliders gathered in a box around an earlier ray, refreshes them
 * through gather() when that box no longer fits, then tests them together with the moving ground.
 * Each cast adds one entry to hits_, and the number of entries so far tells which wheel is
 * casting, so clear() must come before every round of casts. groundRay() uses the same filter for
 * single rays but searches the whole world.
 */
#include "platform/vehicle/wheel_raycaster.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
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
        // The ray claims every group so that an object's own mask does not hide it; the mask on
        // the next line then does the choosing.
        m_collisionFilterGroup = physics_group::kAllGroups;
        m_collisionFilterMask = kGroundGroups;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // A frozen (kinematic) vehicle must not stand on its own chassis.
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj == self_) return false;
        // Nor may the camera's ray stop at the parts of the vehicle it looks at.
        if (ignore_) {
            if (const Rigidbody* rb = PhysicsWorld::rigidbodyOf(obj); rb && rb->transform().isChildOf(*ignore_))
                return false;
            if (const Collider* c = PhysicsWorld::colliderOf(obj); c && c->transform().isChildOf(*ignore_))
                return false;
        }
        return ClosestRayResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* self_;
    const Transform* ignore_;
};

// How far a wheel's ray may wander (any direction) before its nearby colliders are gathered
// again: at driving speed some twenty ticks.
constexpr float kReach = 1.5f;

struct StaticsInBox : btBroadphaseAabbCallback {
    explicit StaticsInBox(std::vector<btCollisionObject*>& out) : out(out) {}
    bool process(const btBroadphaseProxy* proxy) override {
        if (proxy->m_collisionFilterGroup & physics_group::kStatic)
            out.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<btCollisionObject*>& out;
};

btVector3 bt(vec3 v) { return {v.x, v.y, v.z}; }
vec3 glmv(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

}  // namespace

// Stores the padded box and the ground version together with the list, because castRay() trusts
// the list only while both still fit. A ray from y = 1 down to y = 0 gives a box from y = -1.5 to
// y = 2.5.
void WheelRaycaster::gather(Nearby& n, const btVector3& rayMin, const btVector3& rayMax) {
    n.min = rayMin - btVector3(kReach, kReach, kReach);
    n.max = rayMax + btVector3(kReach, kReach, kReach);
    n.version = world_.groundVersion();
    n.statics.clear();
    StaticsInBox collect(n.statics);
    world_.dynamicsWorld()->getBroadphase()->aabbTest(n.min, n.max, collect);
}

// Returns the hit object, or null with `result` left as it was. `from` and `to` must differ, since
// the direction is normalised. Both ways out push to hits_, misses too, or the next wheel would
// use this wheel's cache.
void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    const size_t wheel = hits_.size();
    if (nearby_.size() <= wheel) nearby_.resize(wheel + 1);
    // Taken after the resize, which may move the entries.
    Nearby& n = nearby_[wheel];
    btVector3 rayMin = from, rayMax = from;
    rayMin.setMin(to);
    rayMax.setMax(to);
    // The version is checked before any cached pointer is used: the list does not own its objects.
    if (n.version != world_.groundVersion() ||
        !(n.min.x() <= rayMin.x() && n.min.y() <= rayMin.y() && n.min.z() <= rayMin.z() && rayMax.x() <= n.max.x() &&
          rayMax.y() <= n.max.y() && rayMax.z() <= n.max.z()))
        gather(n, rayMin, rayMax);

    // As btCollisionWorld::rayTest: the ray against each candidate's broadphase bounds, then
    // against its shape, nearest hit kept.
    GroundRayCallback cb(from, to, self_);
    btVector3 dir = to - from;
    dir.normalize();
    btVector3 inverse;
    unsigned int signs[3];
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to an axis would divide by zero here, so a huge value stands in for
        // infinity.
        inverse[i] = dir[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
        signs[i] = inverse[i] < 0.0;
    }
    // With `dir` of unit length this is the ray's length, the farthest distance at which bounds
    // still count.
    const btScalar lambdaMax = dir.dot(to - from);
    btTransform fromT = btTransform::getIdentity(), toT = btTransform::getIdentity();
    fromT.setOrigin(from);
    toT.setOrigin(to);
    auto test = [&](btCollisionObject* obj) {
        // Nothing can be nearer than a hit at the ray's start.
        if (cb.m_closestHitFraction == btScalar(0.0)) return;
        btBroadphaseProxy* proxy = obj->getBroadphaseHandle();
        if (!proxy) return;
        // The cast holds only while the world's broadphase is a btDbvtBroadphase.
        const btDbvtVolume& volume = static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
        const btVector3 bounds[2] = {volume.Mins(), volume.Maxs()};
        btScalar tmin = 1.0f;
        if (!btRayAabb2(from, inverse, signs, bounds, tmin, 0.0f, lambdaMax)) return;
        // rayTestSingle() does not ask the filter itself, so it must be asked here.
        if (!cb.needsCollision(proxy)) return;
        btCollisionWorld::rayTestSingle(fromT, toT, obj, obj->getCollisionShape(), obj->getWorldTransform(), cb);
    };
    for (btCollisionObject* obj : world_.movingGround()) test(obj);
    for (btCollisionObject* obj : n.statics) test(obj);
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

// On false, `point` and `normal` keep their old values. Parts at or below `ignore` in the
// hierarchy are passed through.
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
