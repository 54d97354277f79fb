#include "platform/physics/character_controller.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics_world.h"

namespace eng {

namespace {
constexpr float kSkin = 0.01f;           // gap kept to surfaces, so the next sweep starts free
constexpr float kWalkableCos = 0.7071f;  // slopes up to 45 degrees are ground
constexpr int kSlides = 4;

/// Closest solid hit of a capsule sweep, ignoring the character itself, triggers and surfaces
/// the motion leaves (touching contacts the capsule starts on).
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, const btCollisionObject* self)
        : ClosestConvexResultCallback(from, to), self(self), dir((to - from).normalized()) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj == self || !obj->hasContactResponse()) return false;
        return (proxy->m_collisionFilterGroup &
                (physics_group::kStatic | physics_group::kDynamic | physics_group::kKinematic)) != 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(dir) >= 0.0f) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }

    const btCollisionObject* self;
    btVector3 dir;
};
}  // namespace

void CharacterController::reflect(Reflect<CharacterController>& r) {
    r.base<Collider>()
        .field("radius", &CharacterController::radius, {kMinColliderSize, kMaxColliderSize})
        .field("height", &CharacterController::height, {kMinColliderSize, kMaxColliderSize});
    r.op("Move", &CharacterController::Move);
}
TRACTOR_REGISTER(CharacterController);

std::unique_ptr<btCollisionShape> CharacterController::buildShape(vec3 scale, bool) {
    const float r = std::max(std::abs(radius) * std::max(scale.x, scale.z), 0.01f);
    const float h = std::max(std::abs(height) * scale.y, 2.0f * r);
    return std::make_unique<btCapsuleShape>(r, h - 2.0f * r);
}

int CharacterController::Move(vec3 motion) {
    grounded_ = false;
    if (!isActiveAndEnabled() || !world_) return collision_flags::kNone;
    world_->syncFromScene();  // builds our own capsule, takes up other objects' moves
    auto* capsule = static_cast<btCapsuleShape*>(shape_.get());
    if (!capsule) return collision_flags::kNone;
    btDiscreteDynamicsWorld& bw = *world_->dynamicsWorld();
    const btCollisionObject* self = object_.get();

    Transform& t = transform();
    const vec3 centerOffset = t.transformPoint(center) - t.position();
    vec3 pos = t.position() + centerOffset;
    int flags = collision_flags::kNone;

    // Sweeps `move` with sliding; a walkable surface met while `landing` stops the move there.
    auto sweep = [&](vec3 move, bool landing) {
        for (int i = 0; i < kSlides; ++i) {
            const float len = glm::length(move);
            if (len < 1e-6f) return;
            const vec3 dir = move / len;
            // A little further than asked, so a character resting a skin above the ground
            // still finds it.
            const float reach = len + (landing ? 2.0f * kSkin : 0.0f);
            const btTransform from = toBt(pos, kIdentity), to = toBt(pos + dir * reach, kIdentity);
            SweepCallback cb(from.getOrigin(), to.getOrigin(), self);
            bw.convexSweepTest(capsule, from, to, cb);
            if (!cb.hasHit()) {
                pos += move;
                return;
            }
            const float travel = std::min(cb.m_closestHitFraction * reach - kSkin, len);
            pos += dir * std::max(travel, -kSkin);
            const vec3 n = glm::normalize(toGlm(cb.m_hitNormalWorld));
            if (n.y >= kWalkableCos)
                flags |= collision_flags::kBelow;
            else if (n.y <= -kWalkableCos)
                flags |= collision_flags::kAbove;
            else
                flags |= collision_flags::kSides;
            if (landing && n.y >= kWalkableCos) {
                grounded_ = true;
                return;
            }
            move = dir * std::max(len - std::max(travel, 0.0f), 0.0f);
            move -= n * glm::dot(move, n);
        }
    };
    // Sideways and up first (a slope met there is climbed), then down onto the ground.
    sweep(vec3(motion.x, std::max(motion.y, 0.0f), motion.z), false);
    sweep(vec3(0.0f, std::min(motion.y, 0.0f), 0.0f), true);

    t.setPosition(pos - centerOffset);
    return flags;
}

}  // namespace eng
