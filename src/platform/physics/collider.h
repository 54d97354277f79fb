// Collider: the base of the shapes that take part in physics. A collider with a Rigidbody on
// its object or on a parent (the nearest) is part of that body; without one it is static.
// A trigger collider does not collide: it reports overlaps (see physics_world.h).
//
// The fields are authored values; after changing one at run time call refresh(). Shapes take
// the object's scale (lossyScale) when they are built.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

class btCollisionObject;
class btCollisionShape;

namespace eng {

class PhysicsWorld;
class Rigidbody;

/// Sizes a collider may be authored or set with (edges, radii, heights), m: a zero or negative
/// size made a shape of no volume that bodies fell through or that Bullet could not build.
inline constexpr double kMinColliderSize = 0.001;
inline constexpr double kMaxColliderSize = 1.0e5;

class Collider : public Component {
    TRACTOR_COMPONENT(Collider)
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;
    float friction = 0.6f;    ///< Coulomb coefficient
    float bounciness = 0.0f;  ///< restitution, 0..1
    vec3 center{0.0f};        ///< shape centre in the object's local space

    /// Rebuilds the shape from the fields before the next step or query.
    virtual void refresh();
    /// The body this collider belongs to, or null when static.
    Rigidbody* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    /// The shape in the collider's frame, with `scale` (absolute lossyScale) baked in; null
    /// when the authored data cannot make one (the reason is logged). `forBody` is true when it
    /// joins a moving body (concave shapes must then be replaced by a convex one).
    virtual std::unique_ptr<btCollisionShape> buildShape(vec3 scale, bool forBody) = 0;
    /// Where the shape's own origin sits in the collider's frame (after `center`).
    virtual vec3 shapeOffset(vec3 /*scale*/) const { return vec3(0.0f); }
    /// Character controllers never join a body.
    virtual bool joinsBodies() const { return true; }
    /// "'Path/Of/Object' (Type)", for messages about bad authored data.
    std::string describe() const;
    /// Frees the shape (derived colliders whose shape reads their own data call it first).
    void dropShape();

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend class CharacterController;

    btCollisionShape* shape(bool forBody);

    PhysicsWorld* world_ = nullptr;  // set while registered
    std::unique_ptr<btCollisionShape> shape_;
    bool shapeForBody_ = false;
    bool shapeStale_ = true;  // fields changed since the shape was built
    vec3 builtScale_{1.0f};
    bool builtAsTrigger_ = false;
    /// Own Bullet object: static colliders, triggers and character controllers have one;
    /// solid parts of a body are part of the body's shape instead.
    std::unique_ptr<btCollisionObject> object_;
    bool inWorld_ = false;  // object_ is in the Bullet world
    Rigidbody* owner_ = nullptr;
    int childIndex_ = -1;  // index in the owner's compound
    bool dirty_ = true;    // placement must be rebuilt
    uint64_t seenVersion_ = 0;
    vec3 offsetPos_{0.0f};  // pose relative to the owner's centre of mass
    quat offsetRot_{kIdentity};
};

}  // namespace eng
