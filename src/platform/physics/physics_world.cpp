// PhysicsWorld: see physics_world.h for the order of a step.
//
// [SECTION] groups and filtering
// [SECTION] world set-up
// [SECTION] registration
// [SECTION] building Bullet objects
// [SECTION] sync in
// [SECTION] stepping
// [SECTION] contacts and triggers
// [SECTION] sync out and hooks
// [SECTION] queries
#include "platform/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace eng {

// ---- [SECTION] groups and filtering ----------------------------------------------------------

namespace {
using namespace physics_group;

int maskOf(int group) {
    switch (group) {
        case kDynamic:
            return kDynamic | kKinematic | kStatic | kStaticTrigger | kBodyTrigger;
        case kKinematic:
            return kDynamic | kStaticTrigger | kBodyTrigger;
        case kStatic:
            return kDynamic | kBodyTrigger;
        case kStaticTrigger:
            return kDynamic | kKinematic | kBodyTrigger;
        case kBodyTrigger:
            return kDynamic | kKinematic | kStatic | kStaticTrigger | kBodyTrigger;
        default:
            return 0;
    }
}

/// Group masks, and no pairs within one body (its own triggers against its own shape).
struct OverlapFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const Rigidbody* b0 = PhysicsWorld::rigidbodyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        return !b0 || b0 != PhysicsWorld::rigidbodyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
};

bool isStaticTrigger(const btCollisionObject* o) {
    const btBroadphaseProxy* p = o->getBroadphaseHandle();
    return p && (p->m_collisionFilterGroup & kStaticTrigger);
}
bool isSleepingBody(const btCollisionObject* o) {
    const btBroadphaseProxy* p = o->getBroadphaseHandle();
    return p && (p->m_collisionFilterGroup & kDynamic) && !o->isActive();
}

/// Bullet's dispatcher, except for a static trigger and a sleeping body while no static
/// collider changes: neither moves, so the overlap found when the body fell asleep still holds
/// and is kept (preTick leaves it), instead of being tested again every tick because triggers
/// never sleep. An obstacle resting in a checkpoint gate cost that test 150 times a second.
struct Dispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    bool steady = false;  // set by PhysicsWorld::preTick for the tick
    bool keepsOverlap(const btCollisionObject* a, const btCollisionObject* b) const {
        return steady && ((isStaticTrigger(a) && isSleepingBody(b)) || (isStaticTrigger(b) && isSleepingBody(a)));
    }
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return !keepsOverlap(a, b) && btCollisionDispatcher::needsCollision(a, b);
    }
};

bool samePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
           std::abs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}

int depthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

/// The collider's frame: its object's pose moved to `center` (and the shape's own offset).
btTransform colliderPose(const Collider& c, vec3 shapeOffset) {
    const Transform& t = c.transform();
    const quat r = t.rotation();
    return toBt(t.transformPoint(c.center) + r * shapeOffset, r);
}

/// The body's frame: its object's pose moved to the centre of mass.
btTransform bodyPose(const Rigidbody& b) {
    const Transform& t = b.transform();
    return toBt(t.transformPoint(b.centerOfMass()), t.rotation());
}
}  // namespace

size_t PhysicsWorld::PairKeyHash::operator()(const PairKey& k) const {
    const auto a = reinterpret_cast<uintptr_t>(k.a), b = reinterpret_cast<uintptr_t>(k.b);
    return std::hash<uintptr_t>()(a * 31u + b);
}

Collider* PhysicsWorld::colliderOf(const btCollisionObject* obj, int childIndex) {
    if (!obj) return nullptr;
    switch (static_cast<PhysicsObjectKind>(obj->getUserIndex())) {
        case PhysicsObjectKind::Collider:
            return static_cast<Collider*>(obj->getUserPointer());
        case PhysicsObjectKind::Body: {
            const auto* b = static_cast<const Rigidbody*>(obj->getUserPointer());
            if (childIndex >= 0 && childIndex < static_cast<int>(b->parts_.size())) return b->parts_[childIndex];
            return b->parts_.size() == 1 ? b->parts_.front() : nullptr;
        }
        default:
            return nullptr;
    }
}

Rigidbody* PhysicsWorld::rigidbodyOf(const btCollisionObject* obj) {
    if (!obj) return nullptr;
    switch (static_cast<PhysicsObjectKind>(obj->getUserIndex())) {
        case PhysicsObjectKind::Collider:
            return static_cast<Collider*>(obj->getUserPointer())->owner_;
        case PhysicsObjectKind::Body:
            return static_cast<Rigidbody*>(obj->getUserPointer());
        default:
            return nullptr;
    }
}

// ---- [SECTION] world set-up ------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene&) {
    // Pools of 256 manifolds and pair algorithms, not Bullet's 4096: a level has a few dozen
    // touching pairs, the pools' pages cost every scene load milliseconds of page faults, and
    // past a full pool Bullet allocates from the heap.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 256;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<Dispatcher>(config_.get());
    auto broadphase = std::make_unique<btDbvtBroadphase>();
    // A moving body's broadphase box reaches a quarter of its size ahead along its motion: a
    // body driving on then outgrows its box every few ticks instead of every tick, and each
    // outgrowing costs a search of both trees. Contacts still come from the exact shapes.
    broadphase->m_prediction = 0.5f;
    broadphase_ = std::move(broadphase);
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ =
        std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    world_->setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // Two friction directions: the largest single gain for cargo on a moving bed. Bullet's
    // friction-direction caching is left off: it only acts together with velocity-independent
    // directions, and those let a box resting on flat ground drift.
    world_->getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
    // Six solver passes instead of Bullet's ten: loads, hitch and resting bodies hold as well
    // (four let a dropped box slide sideways), and the passes are a third of a loaded step.
    world_->getSolverInfo().m_numIterations = 6;
    // Static objects get their bounds updated when they move, not every tick.
    world_->setForceUpdateAllAabbs(false);
    filter_ = std::make_unique<OverlapFilter>();
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    world_->setInternalTickCallback(&preTickThunk, this, true);
    world_->setInternalTickCallback(&postTickThunk, this, false);

    static const bool hooked = [] {
        engine().hooks.simulate.push_back([](Scene& s, float dt) {
            if (PhysicsWorld* w = s.findService<PhysicsWorld>()) w->step(dt);
        });
        return true;
    }();
    (void)hooked;
}

PhysicsWorld::~PhysicsWorld() {
    // Normally every component has left by now; persistent objects that moved to another scene
    // may not have: cut them loose so they never reach a dead world.
    for (Collider* c : colliders_) {
        if (c->inWorld_) world_->removeCollisionObject(c->object_.get());
        c->inWorld_ = false;
        c->world_ = nullptr;
        c->owner_ = nullptr;
    }
    for (Rigidbody* b : bodies_) {
        if (b->inWorld_) world_->removeRigidBody(b->body_.get());
        b->inWorld_ = false;
        b->world_ = nullptr;
        b->parts_.clear();
        b->triggers_.clear();
    }
}

PhysicsWorld& PhysicsWorld::of(const Component& c) { return c.object().scene()->service<PhysicsWorld>(); }

vec3 PhysicsWorld::gravity() const { return toGlm(world_->getGravity()); }

void PhysicsWorld::setGravity(vec3 g) {
    world_->setGravity(toBt(g));
    for (Rigidbody* b : bodies_) b->applySettings();
}

int PhysicsWorld::addPreTick(std::function<void(float)> fn) {
    preTicks_.push_back({nextPreTickId_, std::move(fn), false});
    return nextPreTickId_++;
}

void PhysicsWorld::removePreTick(int id) {
    for (PreTick& p : preTicks_)
        if (p.id == id) p.removed = true;
}

// ---- [SECTION] registration ------------------------------------------------------------------

void PhysicsWorld::addCollider(Collider& c) {
    c.world_ = this;
    c.owner_ = nullptr;
    c.childIndex_ = -1;
    c.dirty_ = true;
    c.seenVersion_ = c.transform().worldVersion();
    colliders_.push_back(&c);
    if (auto* cc = dynamic_cast<CharacterController*>(&c)) characters_.push_back(cc);
    ownersDirty_ = true;
}

void PhysicsWorld::removeCollider(Collider& c) {
    endPairsOf(c);
    removeOwnObject(c);
    if (Rigidbody* b = c.owner_) {
        // Take the shape out of the compound now: the collider may be destroyed before the body
        // is rebuilt.
        const int i = c.childIndex_;
        if (!b->usesCompound() && i == 0 && b->parts_.size() == 1 && b->parts_[0] == &c) {
            // The body's shape is this collider's own: the body leaves the world until it is
            // rebuilt (next sync), since pairs cached for the old shape must not meet a new one.
            if (b->inWorld_) world_->removeRigidBody(b->body_.get());
            b->inWorld_ = false;
            ++groundVersion_;
            b->body_->setCollisionShape(b->compound_.get());
            b->parts_.clear();
        } else if (i >= 0 && i < static_cast<int>(b->parts_.size()) && b->parts_[i] == &c) {
            b->compound_->removeChildShapeByIndex(i);  // moves the last child into slot i
            b->parts_[i] = b->parts_.back();
            b->parts_[i]->childIndex_ = i;
            b->parts_.pop_back();
        }
        std::erase(b->triggers_, &c);
        b->dirty_ = true;
    }
    c.owner_ = nullptr;
    c.childIndex_ = -1;
    c.world_ = nullptr;
    std::erase(colliders_, &c);
    std::erase(characters_, static_cast<Collider*>(&c));
}

void PhysicsWorld::colliderChanged(Collider& c) {
    if (c.isTrigger != c.builtAsTrigger_) endPairsOf(c);
    if (c.owner_)
        c.owner_->dirty_ = true;
    else
        c.dirty_ = true;
}

void PhysicsWorld::addBody(Rigidbody& b) {
    b.world_ = this;
    b.dirty_ = true;
    b.depth_ = depthOf(b.transform());
    bodies_.push_back(&b);
    ownersDirty_ = true;
    orderDirty_ = true;
}

void PhysicsWorld::removeBody(Rigidbody& b) {
    if (b.inWorld_) world_->removeRigidBody(b.body_.get());
    b.inWorld_ = false;
    ++groundVersion_;
    for (Collider* c : colliders_)
        if (c->owner_ == &b) {
            removeOwnObject(*c);
            c->owner_ = nullptr;
            c->childIndex_ = -1;
            c->dirty_ = true;
        }
    // An empty compound: the old one points at shapes that may go before the body comes back.
    b.compound_ = std::make_unique<btCompoundShape>(false);
    b.body_->setCollisionShape(b.compound_.get());
    b.parts_.clear();
    b.triggers_.clear();
    b.pendingForce_ = vec3(0.0f);
    b.world_ = nullptr;
    std::erase(bodies_, &b);
    ownersDirty_ = true;
}

void PhysicsWorld::bodyChanged(Rigidbody& b) { b.dirty_ = true; }

Rigidbody* PhysicsWorld::findOwner(const Collider& c) const {
    if (!c.joinsBodies()) return nullptr;
    for (const Transform* t = &c.transform(); t; t = t->parent())
        for (const auto& comp : t->object().components())
            if (auto* b = dynamic_cast<Rigidbody*>(comp.get()); b && b->world_ == this) return b;
    return nullptr;
}

void PhysicsWorld::assignOwner(Collider& c, Rigidbody* owner) {
    if (c.owner_ == owner) return;
    removeOwnObject(c);
    if (c.owner_) c.owner_->dirty_ = true;
    c.owner_ = owner;
    c.childIndex_ = -1;
    c.dirty_ = true;
    if (owner) owner->dirty_ = true;
}

// ---- [SECTION] building Bullet objects -------------------------------------------------------

void PhysicsWorld::removeOwnObject(Collider& c) {
    if (c.inWorld_) {
        world_->removeCollisionObject(c.object_.get());
        ++groundVersion_;
    }
    c.inWorld_ = false;
}

void PhysicsWorld::buildStatic(Collider& c) {
    c.dirty_ = false;
    removeOwnObject(c);
    c.object_.reset();
    btCollisionShape* shape = c.shape(false);
    c.builtAsTrigger_ = c.isTrigger;
    if (!shape) return;
    const bool character = !c.joinsBodies();
    int group;
    if (c.isTrigger) {
        c.object_ = std::make_unique<btCollisionObject>();
        c.object_->setCollisionShape(shape);
        c.object_->setCollisionFlags(c.object_->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        group = kStaticTrigger;
    } else {
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape);
        info.m_friction = c.friction;
        info.m_restitution = c.bounciness;
        auto body = std::make_unique<btRigidBody>(info);
        if (character) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        c.object_ = std::move(body);
        group = character ? kKinematic : kStatic;
    }
    c.object_->setUserPointer(&c);
    c.object_->setUserIndex(static_cast<int>(PhysicsObjectKind::Collider));
    const btTransform pose = colliderPose(c, c.shapeOffset(c.builtScale_));
    c.object_->setWorldTransform(pose);
    c.object_->setInterpolationWorldTransform(pose);
    if (auto* body = btRigidBody::upcast(c.object_.get()))
        world_->addRigidBody(body, group, maskOf(group));
    else
        world_->addCollisionObject(c.object_.get(), group, maskOf(group));
    // Triggers and characters stay awake so their pairs are tested even beside sleeping bodies.
    if (c.isTrigger || character) c.object_->forceActivationState(DISABLE_DEACTIVATION);
    c.inWorld_ = true;
    ++groundVersion_;
}

void PhysicsWorld::rebuildBody(Rigidbody& b) {
    b.dirty_ = false;
    ++groundVersion_;
    const bool released = b.body_->isKinematicObject() && !b.isKinematic();
    if (b.inWorld_) world_->removeRigidBody(b.body_.get());
    b.inWorld_ = false;

    const btTransform pose = bodyPose(b);
    const btTransform toLocal = pose.inverse();
    b.comOffset_ = glm::inverse(b.transform().rotation()) * (toGlm(pose.getOrigin()) - b.transform().position());

    auto compound = std::make_unique<btCompoundShape>(false);
    b.parts_.clear();
    b.triggers_.clear();
    struct Part {
        btTransform local;
        btCollisionShape* shape;
    };
    std::vector<Part> solid;
    for (Collider* c : colliders_) {
        if (c->owner_ != &b) continue;
        removeOwnObject(*c);
        c->dirty_ = false;
        c->childIndex_ = -1;
        c->builtAsTrigger_ = c->isTrigger;
        btCollisionShape* shape = c->shape(!c->isTrigger);
        if (!shape) continue;
        const btTransform local = toLocal * colliderPose(*c, c->shapeOffset(c->builtScale_));
        c->offsetPos_ = toGlm(local.getOrigin());
        c->offsetRot_ = toGlm(local.getRotation());
        if (c->isTrigger) {
            // Triggers cannot be part of a solid compound: each follows the body on its own.
            c->object_ = std::make_unique<btCollisionObject>();
            c->object_->setCollisionShape(shape);
            c->object_->setCollisionFlags(c->object_->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            c->object_->setUserPointer(c);
            c->object_->setUserIndex(static_cast<int>(PhysicsObjectKind::Collider));
            c->object_->setWorldTransform(pose * local);
            world_->addCollisionObject(c->object_.get(), kBodyTrigger, maskOf(kBodyTrigger));
            c->object_->forceActivationState(DISABLE_DEACTIVATION);
            c->inWorld_ = true;
            b.triggers_.push_back(c);
        } else {
            c->object_.reset();
            c->childIndex_ = static_cast<int>(b.parts_.size());
            solid.push_back({local, shape});
            b.parts_.push_back(c);
        }
    }
    // One collider centred on the centre of mass is the body's shape itself: a compound around
    // it only adds a level of collision dispatch (crates, simple props).
    if (solid.size() == 1 && samePose(solid.front().local, btTransform::getIdentity())) {
        b.body_->setCollisionShape(solid.front().shape);
    } else {
        for (const Part& p : solid) compound->addChildShape(p.local, p.shape);
        b.body_->setCollisionShape(compound.get());
    }
    b.compound_ = std::move(compound);
    b.applyMassProps();
    b.applySettings();
    if (released) {
        // Released from kinematic: it starts at rest, not with the speed of its last move.
        b.body_->setLinearVelocity(btVector3(0, 0, 0));
        b.body_->setAngularVelocity(btVector3(0, 0, 0));
    }
    b.body_->setCenterOfMassTransform(pose);
    b.body_->setInterpolationWorldTransform(pose);
    b.seenVersion_ = b.transform().worldVersion();

    const int group = b.isKinematic() ? kKinematic : kDynamic;
    // A body without solid colliders only moves: nothing can touch it.
    world_->addRigidBody(b.body_.get(), group, b.parts_.empty() ? 0 : maskOf(group));
    if (b.isKinematic() || !b.canSleep())
        b.body_->forceActivationState(DISABLE_DEACTIVATION);
    else if (b.body_->getActivationState() == DISABLE_DEACTIVATION)
        b.body_->forceActivationState(ACTIVE_TAG);
    b.body_->activate(true);
    b.inWorld_ = true;
}

void PhysicsWorld::sortBodies() {
    orderDirty_ = false;
    std::stable_sort(bodies_.begin(), bodies_.end(),
                     [](const Rigidbody* a, const Rigidbody* b) { return a->depth_ < b->depth_; });
}

// ---- [SECTION] sync in -----------------------------------------------------------------------

void PhysicsWorld::syncFromScene() {
    if (ownersDirty_) {
        ownersDirty_ = false;
        for (Collider* c : colliders_) assignOwner(*c, findOwner(*c));
    }
    // Moves made by game code: re-parenting, teleports, colliders shifted on their body.
    for (Collider* c : colliders_) {
        const uint64_t v = c->transform().worldVersion();
        if (v == c->seenVersion_) continue;
        c->seenVersion_ = v;
        Rigidbody* owner = findOwner(*c);
        if (owner != c->owner_) {
            assignOwner(*c, owner);
        } else if (glm::abs(c->transform().lossyScale()) != c->builtScale_) {
            if (owner)
                owner->dirty_ = true;
            else
                c->dirty_ = true;
        } else if (owner) {
            if (!owner->dirty_) {
                const btTransform local = bodyPose(*owner).inverse() * colliderPose(*c, c->shapeOffset(c->builtScale_));
                if (!samePose(local, toBt(c->offsetPos_, c->offsetRot_))) owner->dirty_ = true;
            }
        } else if (c->inWorld_ && !c->dirty_ && c->joinsBodies()) {
            // Characters move smoothly in step(); other static colliders jump.
            const btTransform pose = colliderPose(*c, c->shapeOffset(c->builtScale_));
            c->object_->setWorldTransform(pose);
            c->object_->setInterpolationWorldTransform(pose);
            world_->updateSingleAabb(c->object_.get());
            ++groundVersion_;
        }
    }
    for (Collider* c : colliders_)
        if (c->dirty_ && !c->owner_) buildStatic(*c);
    for (Rigidbody* b : bodies_) {
        const uint64_t v = b->transform().worldVersion();
        if (v != b->seenVersion_) {
            const int depth = depthOf(b->transform());
            if (depth != b->depth_) {
                b->depth_ = depth;
                orderDirty_ = true;
            }
        }
        if (b->dirty_) {
            rebuildBody(*b);
        } else if (v != b->seenVersion_ && !b->isKinematic()) {
            // Teleported by game code; velocity is kept.
            b->body_->setCenterOfMassTransform(bodyPose(*b));
            b->body_->setInterpolationWorldTransform(b->body_->getWorldTransform());
            world_->updateSingleAabb(b->body_.get());
            b->body_->activate(true);
        }
        if (!b->isKinematic()) b->seenVersion_ = v;
    }
    if (orderDirty_) sortBodies();
}

// ---- [SECTION] stepping ----------------------------------------------------------------------

void PhysicsWorld::preTickThunk(btDynamicsWorld* w, float h) {
    static_cast<PhysicsWorld*>(w->getWorldUserInfo())->preTick(h);
}
void PhysicsWorld::postTickThunk(btDynamicsWorld* w, float) {
    static_cast<PhysicsWorld*>(w->getWorldUserInfo())->gatherContacts();
}

void PhysicsWorld::step(float dt) {
    if (dt <= 0.0f) return;
    syncFromScene();

    // Kinematic bodies and characters travel to their transform in equal parts per tick, so
    // Bullet sees a steady velocity and pushes what is in the way.
    kinematicMoves_.clear();
    auto addMove = [this](btCollisionObject* obj, const btTransform& to) {
        const btTransform& from = obj->getWorldTransform();
        if (samePose(from, to)) return;
        kinematicMoves_.push_back(
            {obj, toGlm(from.getOrigin()), toGlm(to.getOrigin()), toGlm(from.getRotation()), toGlm(to.getRotation())});
    };
    for (Rigidbody* b : bodies_)
        if (b->inWorld_ && b->isKinematic()) {
            addMove(b->body_.get(), bodyPose(*b));
            b->seenVersion_ = b->transform().worldVersion();
        }
    for (Collider* c : characters_)
        if (c->inWorld_) {
            addMove(c->object_.get(), colliderPose(*c, vec3(0.0f)));
        }

    const float h = dt / static_cast<float>(kSubSteps);
    for (int i = 0; i < kSubSteps; ++i) {
        const float f = static_cast<float>(i + 1) / static_cast<float>(kSubSteps);
        for (const KinematicMove& m : kinematicMoves_)
            m.object->setWorldTransform(toBt(glm::mix(m.fromPos, m.toPos, f), glm::slerp(m.fromRot, m.toRot, f)));
        // One Bullet step per tick; Bullet's own sub-stepping is not used, so every tick has the
        // same length and the kinematic targets above are exact.
        world_->stepSimulation(h, 0, h);
    }
    std::erase_if(preTicks_, [](const PreTick& p) { return p.removed; });
    for (Rigidbody* b : bodies_) b->pendingForce_ = vec3(0.0f);

    writeBack();
    deliverEvents();
}

void PhysicsWorld::preTick(float h) {
    // Nothing pushes a trigger's overlap apart, so its kept contact points go stale (a point
    // made on entry only gets deeper while a body drives through). Fresh points every tick
    // report the real overlap of this tick.
    auto& dispatcher = static_cast<Dispatcher&>(*dispatcher_);
    dispatcher.steady = groundVersion_ == tickGroundVersion_;
    tickGroundVersion_ = groundVersion_;
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        if ((!a->hasContactResponse() || !b->hasContactResponse()) && !dispatcher.keepsOverlap(a, b))
            m->clearManifold();
    }
    for (Rigidbody* b : bodies_) {
        if (!b->inWorld_) continue;
        if (b->pendingForce_ != vec3(0.0f)) b->body_->applyCentralForce(toBt(b->pendingForce_));
        for (Collider* c : b->triggers_) {
            c->object_->setWorldTransform(b->body_->getWorldTransform() * toBt(c->offsetPos_, c->offsetRot_));
        }
    }
    for (size_t i = 0; i < preTicks_.size(); ++i)
        if (!preTicks_[i].removed && preTicks_[i].fn) preTicks_[i].fn(h);
}

// ---- [SECTION] contacts and triggers ---------------------------------------------------------

void PhysicsWorld::gatherContacts() {
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        int first = 0;
        while (first < points && m->getContactPoint(first).getDistance() >= kContactDistance) ++first;
        if (first == points) continue;
        // One manifold holds one pair of colliders (a compound gets one per child), so the
        // first touching point names the pair.
        const btManifoldPoint& pt = m->getContactPoint(first);
        Collider* a = colliderOf(m->getBody0(), pt.m_index0);
        Collider* b = colliderOf(m->getBody1(), pt.m_index1);
        if (!a || !b || a == b || a->world_ != this || b->world_ != this) continue;
        const PairKey key = a < b ? PairKey{a, b} : PairKey{b, a};
        auto it = pairIndex_.find(key);
        if (it == pairIndex_.end()) {
            Pair p;
            p.a = a;
            p.b = b;
            p.trigger = a->isTrigger || b->isTrigger;
            it = pairIndex_.emplace(key, pairs_.size()).first;
            pairs_.push_back(p);
        }
        Pair& p = pairs_[it->second];
        if (!p.now) {
            p.now = true;
            p.point = toGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            p.normalOnB = toGlm(pt.m_normalWorldOnB) * (p.a == a ? 1.0f : -1.0f);
        }
        for (int k = first; k < points; ++k) {
            const btManifoldPoint& q = m->getContactPoint(k);
            if (q.getDistance() < kContactDistance) p.impulse += q.getAppliedImpulse();
        }
    }
}

void PhysicsWorld::endPairsOf(const Collider& c) {
    for (Pair& p : pairs_) {
        if (p.dead || (p.a != &c && p.b != &c)) continue;
        Collider* remaining = p.a == &c ? p.b : p.a;
        if (p.trigger && p.previous) pendingExits_.push_back({remaining, &c.object()});
        p.dead = true;
        pairIndex_.erase(p.a < p.b ? PairKey{p.a, p.b} : PairKey{p.b, p.a});
    }
}

// ---- [SECTION] sync out and hooks ------------------------------------------------------------

void PhysicsWorld::writeBack() {
    // Parents first: a child's local pose is taken relative to its parent's new pose.
    for (Rigidbody* b : bodies_) {
        if (!b->inWorld_ || b->isKinematic()) continue;
        if (!b->body_->isActive() && !b->transform().parent()) continue;  // asleep at the root: unchanged
        const btTransform& t = b->body_->getWorldTransform();
        const quat r = glm::normalize(toGlm(t.getRotation()));
        b->transform().setWorldPoseQuietly(toGlm(t.getOrigin()) - r * b->comOffset_, r);
    }
}

void PhysicsWorld::deliverEvents() {
    using Kind = Event::Kind;
    std::vector<Event> events;
    events.swap(events_);  // reuses the buffer; a hook may step the world again (tests do)
    events.clear();
    for (const PendingExit& e : pendingExits_) events.push_back({Kind::Exit, e.receiver, e.other, {}});
    pendingExits_.clear();

    for (Pair& p : pairs_) {
        if (p.dead) continue;
        SceneObject* objA = &p.a->object();
        SceneObject* objB = &p.b->object();
        if (p.trigger) {
            if (p.now || p.previous) {
                const Kind k = !p.now ? Kind::Exit : p.previous ? Kind::Stay : Kind::Enter;
                events.push_back({k, p.a, objB, {}});
                events.push_back({k, p.b, objA, {}});
            }
        } else if (p.now && !p.previous) {
            events.push_back({Kind::Collide, p.a, objB, {objB, p.point, p.normalOnB, p.impulse}});
            events.push_back({Kind::Collide, p.b, objA, {objA, p.point, -p.normalOnB, p.impulse}});
        }
        if (!p.now) p.dead = true;
        p.previous = p.now;
        p.now = false;
        p.impulse = 0.0f;
    }
    // Forget ended pairs; the survivors keep their order.
    if (std::erase_if(pairs_, [](const Pair& p) { return p.dead; }) > 0) {
        pairIndex_.clear();
        for (size_t i = 0; i < pairs_.size(); ++i)
            pairIndex_.emplace(
                pairs_[i].a < pairs_[i].b ? PairKey{pairs_[i].a, pairs_[i].b} : PairKey{pairs_[i].b, pairs_[i].a}, i);
    }

    auto deliverTo = [](SceneObject& o, const Event& e) {
        // By index: a hook may add components to the object.
        for (size_t i = 0; i < o.components().size(); ++i) {
            Component* comp = o.components()[i].get();
            if (!comp->isActiveAndEnabled()) continue;
            switch (e.kind) {
                case Kind::Enter:
                    comp->onTriggerEnter(*e.other);
                    break;
                case Kind::Stay:
                    comp->onTriggerStay(*e.other);
                    break;
                case Kind::Exit:
                    comp->onTriggerExit(*e.other);
                    break;
                case Kind::Collide:
                    comp->onCollisionEnter(e.collision);
                    break;
            }
        }
    };
    for (const Event& e : events) {
        // A hook before this one may have switched the receiver off.
        if (e.receiver->world_ != this) continue;
        SceneObject& own = e.receiver->object();
        SceneObject* bodyObject = e.receiver->owner_ ? &e.receiver->owner_->object() : nullptr;
        deliverTo(own, e);
        if (bodyObject && bodyObject != &own) deliverTo(*bodyObject, e);
    }
    events.swap(events_);
}

// ---- [SECTION] queries -----------------------------------------------------------------------

const std::vector<btCollisionObject*>& PhysicsWorld::movingGround() {
    if (movingGroundVersion_ == groundVersion_) return movingGround_;
    movingGroundVersion_ = groundVersion_;
    movingGround_.clear();
    auto add = [this](btCollisionObject* obj) {
        const btBroadphaseProxy* proxy = obj ? obj->getBroadphaseHandle() : nullptr;
        if (proxy && (proxy->m_collisionFilterGroup & kKinematic)) movingGround_.push_back(obj);
    };
    for (Rigidbody* b : bodies_)
        if (b->inWorld_) add(b->body_.get());
    for (Collider* c : characters_)
        if (c->inWorld_) add(c->object_.get());
    return movingGround_;
}

namespace {
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, uint32_t layers, bool triggers)
        : ClosestRayResultCallback(from, to), layers(layers), triggers(triggers) {}

    bool accepts(const Collider* c) const {
        return c && (triggers || !c->isTrigger) && (layers & (1u << (c->object().layer & 31))) != 0;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        switch (static_cast<PhysicsObjectKind>(obj->getUserIndex())) {
            case PhysicsObjectKind::Collider:
                return accepts(static_cast<const Collider*>(obj->getUserPointer()));
            case PhysicsObjectKind::Body:
                return true;  // its parts are checked one by one
            default:
                return false;
        }
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = PhysicsWorld::colliderOf(r.m_collisionObject,
                                               r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        if (!accepts(c)) return m_closestHitFraction;
        collider = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }

    uint32_t layers;
    bool triggers;
    Collider* collider = nullptr;
};
}  // namespace

bool PhysicsWorld::raycast(vec3 origin, vec3 direction, float maxDistance, RaycastHit& hit, uint32_t layerMask,
                           bool hitTriggers) {
    const float len = glm::length(direction);
    if (!(len > 1e-8f) || !(maxDistance > 0.0f)) return false;
    syncFromScene();
    const vec3 dir = direction / len;
    const btVector3 from = toBt(origin), to = toBt(origin + dir * maxDistance);
    RayCallback cb(from, to, layerMask, hitTriggers);
    world_->rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.collider) return false;
    hit.point = toGlm(cb.m_hitPointWorld);
    const vec3 n = toGlm(cb.m_hitNormalWorld);
    hit.normal = glm::length(n) > 0.0f ? glm::normalize(n) : vec3(0.0f, 1.0f, 0.0f);
    hit.distance = cb.m_closestHitFraction * maxDistance;
    hit.collider = cb.collider;
    hit.object = &cb.collider->object();
    hit.rigidbody = cb.collider->owner_;
    return true;
}

}  // namespace eng
