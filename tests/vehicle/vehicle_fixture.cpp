/*
 * Builds the world the vehicle tests drive in, advances it and measures the result. Loading the
 * course comes first, because it resets the engine and the step counter and provides the scene
 * that tractors and crates are created in. Stepping then raises that counter before each frame,
 * and the counting components stamp their hooks with it, so tests can compare exact step numbers.
 * Energy and lost crates are read straight from the bodies and transforms at the moment of asking.
 */
#include "vehicle_fixture.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/template_library.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/vehicle_controller.h"

using namespace eng;

namespace {
uint64_t gSteps = 0;
}

void VehicleTestTriggerCounter::reflect(Reflect<VehicleTestTriggerCounter>& r) {
    r.field("tag", &VehicleTestTriggerCounter::tag);
}
TRACTOR_REGISTER(VehicleTestTriggerCounter);

void VehicleTestTriggerCounter::onTriggerEnter(SceneObject& other) {
    if (other.tag == tag) enters.push_back(gSteps);
}
void VehicleTestTriggerCounter::onTriggerStay(SceneObject& other) {
    if (other.tag == tag) stays.push_back(gSteps);
}
void VehicleTestTriggerCounter::onTriggerExit(SceneObject& other) {
    if (other.tag == tag) exits.push_back(gSteps);
}

void VehicleTestGroundCounter::reflect(Reflect<VehicleTestGroundCounter>&) {}
TRACTOR_REGISTER(VehicleTestGroundCounter);

void VehicleTestGroundCounter::onCollisionEnter(const Collision& c) {
    if (c.other && c.other->tag == "Land") enters.push_back(gSteps);
}

namespace vehicle_test {

uint64_t stepCount() { return gSteps; }

void loadCourse() {
    engine().reset();
    log().echo = false;
    engine().contentDir = TRACTOR_SOURCE_DIR "/tests/fixtures";
    gSteps = 0;
    std::string err;
    // ASSERT_TRUE returns from the function on failure, so loadCourse has to stay void.
    ASSERT_TRUE(engine().loadSceneNow("vehicle_course", &err)) << err;
}

std::vector<vec3> crateSlots(int count, int across, int along) {
    // 0.5 m crates 4 cm apart, centred on the bed, layer on layer.
    constexpr float kPitch = 0.54f;
    std::vector<vec3> out;
    const int perLayer = std::max(1, across * along);
    for (int i = 0; i < count; ++i) {
        const int layer = i / perLayer, k = i % perLayer;
        // Column is k % across, row is k / across, both centred on zero. With 2 x 2, crate 5 is in
        // layer 1 with k = 1: x = 0.5 * 0.54 = 0.27, z = -0.27, y = 0.76. across must be at least
        // 1.
        const float x = (static_cast<float>(k % across) - 0.5f * static_cast<float>(across - 1)) * kPitch;
        const float z = (static_cast<float>(k / across) - 0.5f * static_cast<float>(along - 1)) * kPitch;
        // Half a crate is 0.25, so the first layer starts 5 mm above the bed and each further
        // layer leaves 5 mm too; nothing spawns overlapping.
        out.emplace_back(x, 0.255f + 0.505f * static_cast<float>(layer), z);
    }
    return out;
}

SceneObject* spawnTemplate(const char* name, vec3 position, float heading) {
    // The shipped template, from the game's content folder.
    engine().contentDir = TRACTOR_SOURCE_DIR "/content";
    std::string err;
    SceneObject* tpl = engine().templates().get(name, err);
    // Put back before the result is checked, so a missing template still leaves later loads
    // looking in the fixtures folder.
    engine().contentDir = TRACTOR_SOURCE_DIR "/tests/fixtures";
    EXPECT_NE(tpl, nullptr) << err;
    return tpl ? instantiate(*tpl, position, fromEuler(0.0f, heading, 0.0f)) : nullptr;
}

Tractor spawnTractor(vec3 position, float heading, const std::vector<vec3>& slots) {
    Tractor t;
    t.root = spawnTemplate("Tractor_1", position, heading);
    if (!t.root) return t;
    t.vehicle = t.root->get<VehicleController>();
    t.trailer = t.root->getInChildren<Trailer>();
    t.vehicle->canControl = true;

    // The collider that trips zones, as the game's variants carry it.
    SceneObject* probe = engine().activeScene()->createObject("PlayerCollider", t.root);
    // Kept inactive until tag, position and box size are set, so it goes live complete; the crates
    // below do the same.
    probe->setActive(false);
    probe->tag = "PlayerCollider";
    probe->transform.setLocalPosition(vec3(0.0f, 0.3f, 0.45f));
    probe->add<BoxCollider>()->size = vec3(1.0f, 0.8f, 3.0f);
    probe->setActive(true);

    const Transform& bed = t.trailer->transform();
    for (const vec3& s : slots) {
        SceneObject* c = engine().activeScene()->createObject("Crate");
        c->setActive(false);
        c->tag = "Goods";
        c->transform.setPositionAndRotation(bed.transformPoint(s), bed.rotation());
        auto* rb = c->add<Rigidbody>();
        rb->setMass(25.0f);
        rb->setAngularDrag(0.2f);
        rb->setContinuousDetection(true);
        rb->setCanSleep(false);
        auto* box = c->add<BoxCollider>();
        box->size = vec3(0.5f);
        box->friction = 0.8f;
        c->add<VehicleTestGroundCounter>();
        c->setActive(true);
        t.crates.push_back(rb);
    }
    return t;
}

int cratesLost(const Tractor& t) {
    int lost = 0;
    const Transform& bed = t.trailer->transform();
    for (Rigidbody* c : t.crates) {
        const vec3 p = bed.inverseTransformPoint(c->transform().position());
        // Measured in trolley space, so heading and tilt do not matter. There is no upper limit: a
        // stacked or bouncing crate still counts as aboard.
        if (std::abs(p.x) > 0.95f || std::abs(p.z) > 1.35f || p.y < 0.0f) ++lost;
    }
    return lost;
}

void steps(int n) {
    for (int i = 0; i < n; ++i) {
        ++gSteps;
        engine().frame(0.02f);
    }
}

double vehicleEnergy(const Tractor& t) {
    double e = 0.0;
    for (Rigidbody* rb : {t.vehicle->body(), t.trailer->body()}) {
        btRigidBody* b = rb->btBody();
        const double m = rb->mass();
        const btVector3 v = b->getLinearVelocity();
        // The inverse inertia is given along the body's own axes, so the spin is turned into that
        // frame first; the transpose of a rotation is its inverse. Axes with zero inverse inertia
        // are skipped, which avoids dividing by zero.
        const btVector3 w = b->getCenterOfMassTransform().getBasis().transpose() * b->getAngularVelocity();
        const btVector3 inv = b->getInvInertiaDiagLocal();
        double rot = 0.0;
        for (int i = 0; i < 3; ++i)
            if (inv[i] > 0) rot += 0.5 * w[i] * w[i] / inv[i];
        // Height counts from y = 0, so only differences between totals mean anything. Crates are
        // not included.
        e += 0.5 * m * v.length2() + rot + m * 9.81 * b->getCenterOfMassPosition().y();
    }
    return e;
}

}  // namespace vehicle_test
