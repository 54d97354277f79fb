// PhysicsWorld: the Bullet world of one scene, and the bridge between it and scene objects.
//
// One world per scene (a SceneService, created when the first physics component is enabled).
// It steps at the engine's fixed 0.02 s physics step (engine hook `simulate`), in kSubSteps
// internal ticks of equal length. One step:
//   1. sync in: pending component changes are built; colliders and bodies whose transform game
//      code changed (Transform::worldVersion) are teleported; kinematic bodies take their
//      transform as the target of this step, reached in equal parts over the ticks;
//   2. ticks: before each tick the forces added with Rigidbody::addForce are applied, trigger
//      objects attached to bodies follow them, and the pre-tick callbacks run; after each tick
//      contacts and trigger overlaps are gathered (they can appear and vanish between ticks;
//      trigger pairs are narrow-phased afresh every tick, so an overlap is real, not by bounds);
//   3. sync out: dynamic bodies write their pose back (Transform::setWorldPoseQuietly), parents
//      before children;
//   4. hooks: onTriggerExit of overlaps ended by deactivation, then onTriggerEnter / Stay / Exit
//      and onCollisionEnter, in the order the pairs were first seen.
//
// Trigger and collision hooks go to the behaviours on the collider's own object and, where
// different, on the object of the rigid body the collider belongs to. The `other` object is the
// other collider's own object. A pair overlapping during a step gets onTriggerEnter on its
// first step, onTriggerStay on every later step, onTriggerExit on the first step without
// overlap. Deactivating, destroying or disabling a collider ends its overlaps: the remaining
// party gets onTriggerExit at the next step. A contact pair counts while a point is closer than
// 5 mm; onCollisionEnter comes once when a pair starts touching.
//
// Friction and restitution of two touching colliders multiply (Bullet's rule); a body uses
// those of its first collider. Shapes join a body as they are when it is built: moving a child
// collider relative to its body, or changing the body's scale, rebuilds the body.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/scene.h"

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btDynamicsWorld;
struct btOverlapFilterCallback;

namespace eng {

class Collider;
class Component;
class Rigidbody;

/// What a raycast hit.
struct RaycastHit {
    vec3 point{0.0f};                ///< world space
    vec3 normal{0.0f};               ///< surface normal at the point, unit length
    float distance = 0.0f;           ///< metres from the ray origin
    Collider* collider = nullptr;    ///< the collider hit
    SceneObject* object = nullptr;   ///< the collider's own object
    Rigidbody* rigidbody = nullptr;  ///< the body the collider belongs to, if any
};

/// Broadphase groups of the Bullet objects this layer creates. Custom Bullet queries (e.g. the
/// vehicle's wheel rays) set their callback's m_collisionFilterGroup to kAllGroups and
/// m_collisionFilterMask to the groups they want to hit.
namespace physics_group {
inline constexpr int kDynamic = 1;        ///< solid shapes of dynamic bodies
inline constexpr int kKinematic = 2;      ///< solid shapes of kinematic bodies, character controllers
inline constexpr int kStatic = 4;         ///< colliders without a body (ground, props, terrain)
inline constexpr int kStaticTrigger = 8;  ///< trigger colliders without a body
inline constexpr int kBodyTrigger = 16;   ///< trigger colliders that belong to a body
inline constexpr int kAllGroups = -1;
}  // namespace physics_group

/// What the user pointer of a Bullet collision object made by this layer stands for
/// (btCollisionObject::getUserIndex()).
enum class PhysicsObjectKind : int { None = 0, Collider = 1, Body = 2 };

class PhysicsWorld : public SceneService {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    /// Internal ticks per 0.02 s step (150 Hz; two let dropped bodies and wheel contacts drift).
    static constexpr int kSubSteps = 3;
    /// Contact points farther apart than this do not count as touching.
    static constexpr float kContactDistance = 0.005f;
    static constexpr uint32_t kAllLayers = 0xffffffffu;

    /// The world of the component's scene (created on first use).
    static PhysicsWorld& of(const Component& c);

    /// Advances the world by one physics step (called by the engine hook; tests may call it).
    void step(float dt);

    /// Nearest collider along the ray within maxDistance whose object's layer is in layerMask
    /// (bit 1 << layer). Triggers count only with hitTriggers. False when nothing is hit.
    bool raycast(vec3 origin, vec3 direction, float maxDistance, RaycastHit& hit, uint32_t layerMask = kAllLayers,
                 bool hitTriggers = false);

    vec3 gravity() const;
    void setGravity(vec3 g);

    /// Runs `fn(tickSeconds)` before every internal tick, after forces are applied (the vehicle
    /// package updates its btRaycastVehicle here). Returns an id for removePreTick.
    int addPreTick(std::function<void(float)> fn);
    void removePreTick(int id);

    /// Platform-internal: the Bullet world, for the vehicle package (raycast vehicles, hitch
    /// constraints, wheel rays). Constraints added here must be removed by their owner in its
    /// onDisable, while the bodies still exist.
    btDiscreteDynamicsWorld* dynamicsWorld() { return world_.get(); }
    /// The collider behind a Bullet collision object made by this layer; `childIndex` is the
    /// compound child index for a body (e.g. LocalShapeInfo::m_triangleIndex of a ray hit on a
    /// compound, or btManifoldPoint::m_index0/1; without it a body answers only when it has one
    /// collider). Null for foreign objects.
    static Collider* colliderOf(const btCollisionObject* obj, int childIndex = -1);
    /// The rigid body behind a Bullet collision object (a body itself, or a trigger or collider
    /// that belongs to one). Null for static colliders and foreign objects.
    static Rigidbody* rigidbodyOf(const btCollisionObject* obj);

    /// Platform-internal, for queries that keep what they found among the static colliders
    /// (the wheel rays): grows whenever a collider without a body is built, moved or removed, and
    /// whenever a body is rebuilt or removed (it may turn kinematic or back).
    uint64_t groundVersion() const { return groundVersion_; }
    /// Platform-internal: the kinematic bodies and character controllers in the world, the
    /// ground that moves every step.
    const std::vector<btCollisionObject*>& movingGround();

    /// Builds pending changes and takes up transform moves made by game code (done by step()
    /// and raycast(); also by Rigidbody::btBody()).
    void syncFromScene();

private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterController;

    struct PairKey {
        const Collider* a;
        const Collider* b;
        bool operator==(const PairKey&) const = default;
    };
    struct PairKeyHash {
        size_t operator()(const PairKey& k) const;
    };
    /// A trigger overlap or a collision contact between two colliders.
    struct Pair {
        Collider* a = nullptr;
        Collider* b = nullptr;
        bool trigger = false;
        bool previous = false;  // touching during the last step
        bool now = false;       // touching during this step
        bool dead = false;
        vec3 point{0.0f};      // first point of this step, world
        vec3 normalOnB{0.0f};  // points from b towards a
        float impulse = 0.0f;  // summed over this step's ticks
    };
    /// A hook to deliver after the step.
    struct Event {
        enum class Kind { Enter, Stay, Exit, Collide } kind;
        Collider* receiver;
        SceneObject* other;
        Collision collision;
    };
    /// A trigger exit owed to the remaining party of an overlap ended by deactivation.
    struct PendingExit {
        Collider* receiver = nullptr;
        SceneObject* other = nullptr;
    };

    // Registration by the components.
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderChanged(Collider& c);
    void addBody(Rigidbody& b);
    void removeBody(Rigidbody& b);
    void bodyChanged(Rigidbody& b);

    Rigidbody* findOwner(const Collider& c) const;
    void assignOwner(Collider& c, Rigidbody* owner);
    void removeOwnObject(Collider& c);
    void buildStatic(Collider& c);
    void rebuildBody(Rigidbody& b);
    void sortBodies();
    void endPairsOf(const Collider& c);

    static void preTickThunk(btDynamicsWorld* world, float tickSeconds);
    static void postTickThunk(btDynamicsWorld* world, float tickSeconds);
    void preTick(float tickSeconds);
    void gatherContacts();
    void writeBack();
    void deliverEvents();

    std::unique_ptr<btCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    std::vector<Collider*> colliders_;   // registered, in enabling order
    std::vector<Collider*> characters_;  // the character controllers among them
    std::vector<Rigidbody*> bodies_;     // parents before children
    bool ownersDirty_ = false;           // bodies came or went: colliders look for owners again
    bool orderDirty_ = false;
    uint64_t groundVersion_ = 0;
    uint64_t movingGroundVersion_ = ~uint64_t(0);  // groundVersion_ when movingGround_ was gathered
    uint64_t tickGroundVersion_ = ~uint64_t(0);    // groundVersion_ at the last tick
    std::vector<btCollisionObject*> movingGround_;

    /// A kinematic body or character travelling to its target during a step.
    struct KinematicMove {
        btCollisionObject* object;
        vec3 fromPos, toPos;
        quat fromRot, toRot;
    };
    std::vector<KinematicMove> kinematicMoves_;

    std::vector<Pair> pairs_;
    std::unordered_map<PairKey, size_t, PairKeyHash> pairIndex_;
    std::vector<PendingExit> pendingExits_;
    std::vector<Event> events_;

    struct PreTick {
        int id;
        std::function<void(float)> fn;
        bool removed = false;  // dropped after the step, so a callback may remove itself
    };
    std::deque<PreTick> preTicks_;  // a deque: callbacks may add more while one runs
    int nextPreTickId_ = 1;
};

}  // namespace eng
