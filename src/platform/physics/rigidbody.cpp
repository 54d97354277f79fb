/*
 * Holds one Bullet body per component and turns the authored fields into its mass, damping, axis
 * factors, gravity and sweep settings. The body and its compound are made in onCreate and live
 * until onDestroy; enabling and disabling only register them with the scene's PhysicsWorld or take
 * them out. Most setters write to the body at once through applySettings or applyMassProps, while
 * a new kinematic state or centre of mass is handed to the world for a rebuild. Lasting forces
 * collect in pendingForce_ for the world's ticks, whereas impulses go straight to the body.
 */
#include "platform/physics/rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace eng {

namespace {
// Drag in 1/s to Bullet's damping, the fraction of velocity lost per second:
// (1 - d)^dt = exp(-drag * dt).
float damping(float drag) { return std::clamp(1.0f - std::exp(-std::max(drag, 0.0f)), 0.0f, 0.999f); }

// A set bit gives factor 0, a clear one 1. Mask 26 (2 + 8 + 16) gives (0, 1, 0) for position and
// (0, 1, 1) for rotation.
btVector3 factors(int mask, int x, int y, int z) {
    return btVector3(mask & x ? 0.0f : 1.0f, mask & y ? 0.0f : 1.0f, mask & z ? 0.0f : 1.0f);
}

/// The inertia of a solid box filling the shape's bounds: what a compound gives its children,
/// kept for single shapes too, so a body behaves the same whichever way its shape is held.
btVector3 boundsInertia(const btCollisionShape& shape, float mass) {
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 l = hi - lo;
    // The formula takes full edge lengths, not half extents: a 12 kg box of 2 x 1 x 4 m gets (17,
    // 20, 5).
    return btVector3(l.y() * l.y() + l.z() * l.z(), l.x() * l.x() + l.z() * l.z(), l.x() * l.x() + l.y() * l.y()) *
           (mass / 12.0f);
}
}  // namespace

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

void Rigidbody::reflect(Reflect<Rigidbody>& r) {
    r.field("mass", &Rigidbody::mass_, {0.001, 1.0e6})
        .field("drag", &Rigidbody::drag_)
        .field("angularDrag", &Rigidbody::angularDrag_)
        .field("useGravity", &Rigidbody::useGravity_)
        .field("isKinematic", &Rigidbody::isKinematic_)
        .field("constraints", &Rigidbody::constraints_)
        .field("centerOfMass", &Rigidbody::centerOfMass_)
        .field("continuousDetection", &Rigidbody::continuousDetection_)
        .field("canSleep", &Rigidbody::canSleep_);
    r.op("setKinematic", &Rigidbody::setKinematic).op("wakeUp", &Rigidbody::wakeUp).op("sleep", &Rigidbody::sleep);
}
TRACTOR_REGISTER(Rigidbody);

// ---- hooks ---------------------------------------------------------------------------------

void Rigidbody::onCreate() {
    // Bullet takes mass 0 to mean a body that cannot be moved, so such a value must not reach the
    // constructor below.
    if (mass_ <= 0.0f) {
        logWarning("Rigidbody on '" + object().path() + "': mass " + std::to_string(mass_) +
                   " is not positive; using 1");
        mass_ = 1.0f;
    }
    // Without Bullet's AABB tree the compound tests its children one by one.
    compound_ = std::make_unique<btCompoundShape>(false);
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, compound_.get());
    body_ = std::make_unique<btRigidBody>(info);
    // The user index tells readers of a collision object which type the untyped user pointer must
    // be cast to, so both have to be set together.
    body_->setUserPointer(this);
    body_->setUserIndex(static_cast<int>(PhysicsObjectKind::Body));
}

void Rigidbody::onEnable() { PhysicsWorld::of(*this).addBody(*this); }

void Rigidbody::onDisable() {
    if (world_) world_->removeBody(*this);
}

void Rigidbody::onDestroy() {
    // The body holds a plain pointer to its shape, so it goes before the compound.
    body_.reset();
    compound_.reset();
}

btRigidBody* Rigidbody::btBody() {
    // Syncing first takes up a pending rebuild or a change of collider owners, so the caller gets
    // current shape and mass. The result is null before onCreate and after onDestroy.
    if (world_ && (dirty_ || world_->ownersDirty_)) world_->syncFromScene();
    return body_.get();
}

// ---- settings ------------------------------------------------------------------------------

void Rigidbody::applyMassProps() {
    if (!body_) return;
    int flags = body_->getCollisionFlags();
    // Mass 0 gives Bullet an inverse mass of 0, so contacts cannot push a kinematic body. mass_
    // keeps the authored value for the return to dynamic.
    if (isKinematic_) {
        body_->setMassProps(0.0f, btVector3(0, 0, 0));
        body_->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        btVector3 inertia(0, 0, 0);
        // Without parts there are no bounds to measure, and zero inertia would stop the body from
        // turning. A solid ball of radius 0.5 has 0.4 * m * 0.25 = 0.1 * m.
        if (!parts_.empty())
            inertia = boundsInertia(*body_->getCollisionShape(), mass_);
        else
            inertia = btVector3(1, 1, 1) * (0.1f * mass_);  // a body without shape: a 0.5 m ball
        body_->setMassProps(mass_, inertia);
        body_->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    // setMassProps changes only the local inertia; the world tensor has to be derived again from
    // it and the current rotation.
    body_->updateInertiaTensor();
}

// Writes all settings again on each call, so it can be repeated freely. Before onCreate it does
// nothing and the fields simply keep their values. Sweep size and surface values come from parts_,
// so they follow the parts held at the time of the call.
void Rigidbody::applySettings() {
    if (!body_) return;
    using namespace rigidbody_constraints;
    body_->setDamping(damping(drag_), damping(angularDrag_));
    // Bullet applies both factors along world axes, so a frozen axis does not turn with the body.
    body_->setLinearFactor(factors(constraints_, kFreezePositionX, kFreezePositionY, kFreezePositionZ));
    body_->setAngularFactor(factors(constraints_, kFreezeRotationX, kFreezeRotationY, kFreezeRotationZ));
    int flags = body_->getFlags();
    // Without this flag Bullet would overwrite the body's own gravity with the world's when the
    // body is added or world gravity changes.
    body_->setFlags(useGravity_ ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
    if (world_) body_->setGravity(useGravity_ ? world_->dynamicsWorld()->getGravity() : btVector3(0, 0, 0));
    // In m/s and rad/s. Bullet's defaults are 0.8 and 1.0, so slow bodies stay awake longer here.
    body_->setSleepingThresholds(0.2f, 0.25f);
    if (continuousDetection_ && !parts_.empty()) {
        btVector3 lo, hi;
        body_->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        // The sweep starts once a tick's motion exceeds the smallest half extent. A 1 x 0.4 x 2 m
        // box gets threshold 0.2 m and sphere radius 0.04 m. The 0.01 floor matters for flat
        // shapes, as threshold 0 switches the sweep off.
        const float smallest = std::max(std::min({half.x(), half.y(), half.z()}), 0.01f);
        body_->setCcdMotionThreshold(smallest);
        body_->setCcdSweptSphereRadius(0.2f * smallest);
    } else {
        body_->setCcdMotionThreshold(0.0f);
    }
    if (!parts_.empty()) {
        body_->setFriction(parts_.front()->friction);
        body_->setRestitution(parts_.front()->bounciness);
    }
}

void Rigidbody::setMass(float kg) {
    // Written as a negated test so that NaN is refused too.
    if (!(kg > 0.0f)) {
        logWarning("Rigidbody on '" + object().path() + "': mass " + std::to_string(kg) +
                   " ignored (must be positive)");
        return;
    }
    mass_ = kg;
    // A kinematic body must keep mass 0 in Bullet, so only mass_ changes.
    if (body_ && !isKinematic_) applyMassProps();
}

void Rigidbody::setDrag(float d) {
    drag_ = d;
    applySettings();
}

void Rigidbody::setAngularDrag(float d) {
    angularDrag_ = d;
    applySettings();
}

void Rigidbody::setUseGravity(bool on) {
    useGravity_ = on;
    applySettings();
    // Bullet applies no gravity to a sleeping body, which would otherwise stay hanging.
    if (on) wakeUp();
}

void Rigidbody::setKinematic(bool on) {
    if (isKinematic_ == on) return;
    isKinematic_ = on;
    // The body changes broadphase group and mass: the world rebuilds it before the next step.
    if (world_) world_->bodyChanged(*this);
}

void Rigidbody::setConstraints(int mask) {
    constraints_ = mask;
    applySettings();
    if (!body_) return;
    // Frozen axes also stop moving now, not only from the next push on.
    const btVector3 lf = body_->getLinearFactor(), af = body_->getAngularFactor();
    // The factors are 0 or 1: with x and z frozen, (3, -2, 1) becomes (0, -2, 0).
    body_->setLinearVelocity(body_->getLinearVelocity() * lf);
    body_->setAngularVelocity(body_->getAngularVelocity() * af);
}

void Rigidbody::setCenterOfMass(vec3 local) {
    centerOfMass_ = local;
    if (world_) world_->bodyChanged(*this);
}

void Rigidbody::setContinuousDetection(bool on) {
    continuousDetection_ = on;
    applySettings();
}

void Rigidbody::setCanSleep(bool on) {
    canSleep_ = on;
    if (!body_ || isKinematic_) return;
    // Forcing is needed because setActivationState does not leave DISABLE_DEACTIVATION.
    if (on)
        body_->forceActivationState(ACTIVE_TAG);
    else
        body_->forceActivationState(DISABLE_DEACTIVATION);
    body_->activate(true);
}

// ---- motion --------------------------------------------------------------------------------

vec3 Rigidbody::velocity() const { return body_ ? toGlm(body_->getLinearVelocity()) : vec3(0.0f); }

void Rigidbody::setVelocity(vec3 v) {
    if (!body_) return;
    body_->setLinearVelocity(toBt(v) * body_->getLinearFactor());
    // A zero velocity stops the body without waking a sleeping one.
    if (glm::dot(v, v) > 0.0f) body_->activate(true);
}

vec3 Rigidbody::angularVelocity() const { return body_ ? toGlm(body_->getAngularVelocity()) : vec3(0.0f); }

void Rigidbody::setAngularVelocity(vec3 w) {
    if (!body_) return;
    body_->setAngularVelocity(toBt(w) * body_->getAngularFactor());
    if (glm::dot(w, w) > 0.0f) body_->activate(true);
}

// Uses the object's transform, not the Bullet pose, so it works without a body and includes moves
// made since the last step.
vec3 Rigidbody::worldCenterOfMass() const { return transform().transformPoint(centerOfMass_); }

void Rigidbody::addForce(vec3 force, ForceMode mode) {
    if (!body_ || isKinematic_) return;
    switch (mode) {
        case ForceMode::Force:
            pendingForce_ += force;
            break;
        case ForceMode::Acceleration:
            // Uses the mass at the time of the call: 2 m/s^2 on 5 kg adds 10 N.
            pendingForce_ += force * mass_;
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(toBt(force));
            break;
        case ForceMode::VelocityChange:
            // Bullet divides the impulse by the mass again, so 3 m/s on 5 kg is passed as 15 N*s.
            body_->applyCentralImpulse(toBt(force * mass_));
            break;
    }
    body_->activate(true);
}

void Rigidbody::addExplosionForce(float force, vec3 center, float radius, float upwardsModifier, ForceMode mode) {
    const vec3 at = worldCenterOfMass();
    const float distance = glm::length(at - center);
    if (radius > 0.0f && distance > radius) return;
    // Falloff uses the true centre, direction the lowered one. With force 100, radius 10,
    // upwardsModifier 3 and a body 4 m away along x, the falloff is 0.6, the direction (0.8, 0.6,
    // 0) and the push (48, 36, 0).
    const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    // Lowering the apparent centre tilts the push upwards, as if the blast lifted the parts.
    const vec3 from = center - vec3(0.0f, upwardsModifier, 0.0f);
    vec3 dir = at - from;
    const float len = glm::length(dir);
    // A body right at the lowered centre has no direction to normalise and is pushed straight up.
    dir = len > 1e-6f ? dir / len : vec3(0.0f, 1.0f, 0.0f);
    addForce(dir * (force * falloff), mode);
}

void Rigidbody::sleep() {
    if (!body_ || isKinematic_ || !canSleep_) return;
    // Velocities are cleared so that the body does not resume its old motion on waking.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::wakeUp() {
    if (body_) body_->activate(true);
}

bool Rigidbody::usesCompound() const { return body_ && body_->getCollisionShape() == compound_.get(); }

// A body that Bullet has only marked as wanting deactivation still counts as awake.
bool Rigidbody::isSleeping() const { return body_ && body_->getActivationState() == ISLAND_SLEEPING; }

}  // namespace eng
