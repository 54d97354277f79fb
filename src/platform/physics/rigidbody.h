// Rigidbody: makes its object move under physics. The colliders on its object and on child
// objects without a Rigidbody of their own form its shape (a compound, or the one collider's
// shape itself when it sits at the centre of mass); trigger colliders among them move with it.
//
// Authored fields ("mass", "drag", ...) are read through the accessors below; setters take
// effect at once. The body's origin is the object's origin shifted by `centerOfMass` (local
// units); it does not follow the colliders. A kinematic body is not moved by physics: it
// follows its transform, pushing dynamic bodies on its way; forces added to it are ignored.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

class btRigidBody;
class btCompoundShape;

namespace eng {

class Collider;
class PhysicsWorld;

enum class ForceMode {
    Force,           ///< N, applied over the physics step
    Acceleration,    ///< m/s^2, applied over the physics step, mass ignored
    Impulse,         ///< N*s, at once
    VelocityChange,  ///< m/s, at once, mass ignored
};

/// Bits of Rigidbody constraints (the values scene files and game code use).
namespace rigidbody_constraints {
inline constexpr int kNone = 0;
inline constexpr int kFreezePositionX = 2;
inline constexpr int kFreezePositionY = 4;
inline constexpr int kFreezePositionZ = 8;
inline constexpr int kFreezeRotationX = 16;
inline constexpr int kFreezeRotationY = 32;
inline constexpr int kFreezeRotationZ = 64;
inline constexpr int kFreezePosition = 14;
inline constexpr int kFreezeRotation = 112;
inline constexpr int kFreezeAll = 126;
}  // namespace rigidbody_constraints

class Rigidbody : public Component {
    TRACTOR_COMPONENT(Rigidbody)
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }  ///< kg
    void setMass(float kg);
    float drag() const { return drag_; }  ///< 1/s, linear damping
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }  ///< 1/s
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool on);
    /// Mask of rigidbody_constraints bits, e.g. 26 = freeze position x and z and rotation x.
    int constraints() const { return constraints_; }
    void setConstraints(int mask);
    vec3 centerOfMass() const { return centerOfMass_; }  ///< local offset from the object origin
    void setCenterOfMass(vec3 local);
    bool continuousDetection() const { return continuousDetection_; }  ///< swept collision (CCD)
    void setContinuousDetection(bool on);
    /// False keeps the body awake (e.g. cargo on a moving bed).
    bool canSleep() const { return canSleep_; }
    void setCanSleep(bool on);

    vec3 velocity() const;  ///< m/s, world
    void setVelocity(vec3 v);
    vec3 angularVelocity() const;  ///< rad/s, world
    void setAngularVelocity(vec3 w);
    vec3 worldCenterOfMass() const;

    void addForce(vec3 force, ForceMode mode = ForceMode::Force);
    /// Pushes the body away from `center`, lowered by `upwardsModifier` metres, scaled by
    /// 1 - distance / radius (distance from `center` to the centre of mass; nothing beyond
    /// `radius`; a radius of 0 applies the full force at any distance).
    void addExplosionForce(float force, vec3 center, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    void sleep();
    void wakeUp();
    bool isSleeping() const;

    /// Platform-internal: the Bullet body, built and current. The pointer stays the same from
    /// onCreate to onDestroy (the body leaves the world while disabled).
    btRigidBody* btBody();

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld;

    void applyMassProps();
    void applySettings();
    /// False when the body's shape is its one collider's own shape (see PhysicsWorld::rebuildBody).
    bool usesCompound() const;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = 0;
    vec3 centerOfMass_{0.0f};
    bool continuousDetection_ = false;
    bool canSleep_ = true;

    // Run-time state, kept by the physics world.
    PhysicsWorld* world_ = nullptr;  // set while registered
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;  // empty while the body uses a single shape
    std::vector<Collider*> parts_;               // compound child index -> collider
    std::vector<Collider*> triggers_;            // trigger colliders moving with the body
    bool dirty_ = false;                         // shape, mass or group must be rebuilt
    bool inWorld_ = false;
    int depth_ = 0;  // number of ancestors, for writing back parents first
    uint64_t seenVersion_ = 0;
    vec3 comOffset_{0.0f};     // centre of mass from the origin, in the object's axes
    vec3 pendingForce_{0.0f};  // N, applied at every tick of the step
};

}  // namespace eng
