/*
 * Registers a collider with its scene's physics world while it is enabled and caches the Bullet
 * shape that the derived class builds. Field changes take effect through refresh(), which marks
 * the shape stale; the world fetches a new one through shape() at its next sync.
 */
#include "platform/physics/collider.h"

#include <btBulletCollisionCommon.h>

#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/physics/physics_world.h"

namespace eng {

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::reflect(Reflect<Collider>& r) {
    r.field("isTrigger", &Collider::isTrigger)
        .field("friction", &Collider::friction)
        .field("bounciness", &Collider::bounciness)
        .field("center", &Collider::center);
    r.op("refresh", &Collider::refresh);
}
TRACTOR_REGISTER(Collider);

void Collider::refresh() {
    shapeStale_ = true;
    if (world_) world_->colliderChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return world_ ? world_->findOwner(*this) : nullptr; }

void Collider::onEnable() { PhysicsWorld::of(*this).addCollider(*this); }

void Collider::onDisable() {
    if (world_) world_->removeCollider(*this);
}

// The Bullet object holds a raw pointer to the shape, so it goes first.
void Collider::onDestroy() {
    object_.reset();
    dropShape();
}

std::string Collider::describe() const {
    std::string text(1, '\'');
    text += object().path();
    text += "' (";
    text += typeInfo().name;
    text += ')';
    return text;
}

btCollisionShape* Collider::shape(bool forBody) {
    const vec3 scale = glm::abs(transform().lossyScale());
    if (shape_ && !shapeStale_ && shapeForBody_ == forBody && scale == builtScale_) return shape_.get();
    // The old shape goes before the new one is built, because MeshCollider::buildShape frees the
    // arrays that shape still reads.
    shape_.reset();
    shape_ = buildShape(scale, forBody);
    shapeStale_ = false;
    shapeForBody_ = forBody;
    builtScale_ = scale;
    return shape_.get();
}

void Collider::dropShape() {
    shape_.reset();
    shapeStale_ = true;
}

}  // namespace eng
