/*
 * Sets up scenes for the physics tests and supplies two components that take part in the physics
 * step. A test starts with startEmptyScene, since scene() and world() look up the engine's active
 * scene on each call, and the make functions then add objects to it. ContactLog turns hooks into
 * entries stamped with currentStep, while Mover shifts its object through the transform.
 */
#include "physics_support.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "support/engine_fixture.h"

using namespace eng;

void ContactLog::reflect(Reflect<ContactLog>&) {}
TRACTOR_REGISTER(ContactLog);

void Mover::reflect(Reflect<Mover>& r) { r.field("velocity", &Mover::velocity); }
TRACTOR_REGISTER(Mover);

std::vector<ContactLog::Entry> ContactLog::of(const std::string& hook) const {
    std::vector<Entry> out;
    for (const Entry& e : entries)
        if (e.hook == hook) out.push_back(e);
    return out;
}

void ContactLog::onCollisionEnter(const Collision& c) { note("collision", *c.other, c); }

// Name and tag are copied as strings, so they stay readable after the other object is gone.
// Trigger hooks pass no contact, which leaves a default Collision in the entry.
void ContactLog::note(const std::string& hook, SceneObject& other, Collision c) {
    entries.push_back({hook, other.name, other.tag, currentStep(), c});
}

void Mover::onPhysicsStep() { transform().translate(velocity * Time::deltaTime()); }

// Rounded because the quotient of two times can fall just under a whole number, and truncation
// would then report the step before.
long currentStep() { return std::lround(Time::time() / Time::fixedDeltaTime()); }

void startEmptyScene() {
    test_support::freshEngine();
    std::string err;
    // Throwing ends the test here instead of letting it run on without its scene.
    if (!engine().loadSceneNow("physics_empty", &err)) throw std::runtime_error(err);
}

Scene& scene() { return *engine().activeScene(); }
PhysicsWorld& world() { return scene().service<PhysicsWorld>(); }

SceneObject* makeObject(const std::string& name, vec3 position, SceneObject* parent) {
    SceneObject* o = scene().createObject(name, parent);
    // Set after parenting and in world space: a child placed at z 10 under a parent at z 10 stays
    // at z 10.
    o->transform.setPosition(position);
    return o;
}

SceneObject* makeBox(const std::string& name, vec3 position, vec3 size, float mass) {
    SceneObject* o = makeObject(name, position);
    o->add<BoxCollider>()->size = size;
    // With mass 0 the object gets a collider and no Rigidbody, which makes it fixed scenery.
    if (mass > 0.0f) o->add<Rigidbody>()->setMass(mass);
    return o;
}

SceneObject* makeSphere(const std::string& name, vec3 position, float radius, float mass) {
    SceneObject* o = makeObject(name, position);
    o->add<SphereCollider>()->radius = radius;
    if (mass > 0.0f) o->add<Rigidbody>()->setMass(mass);
    return o;
}
