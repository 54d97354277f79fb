// Cost of one fixed physics step (0.02 s, 3 Bullet ticks) of the vehicle test course with the
// tractor, its trolley and 12, 24 or 48 crates on the bed, driving a gentle circle.
//
// Counters per step:
//   step_us    the whole engine frame (one physics step and everything around it)
//   bullet_us  Bullet's own work inside stepSimulation (collision, solver, integration)
//   engine_us  our share: step_us - bullet_us (behaviours, sync in and out, contact gathering,
//              the vehicles' pre-tick updates, trigger and contact hooks)
//   ratio      step_us / bullet_us
// Bullet's share comes from its profile zones: the time of its outermost zones (one
// "internalSingleStepSimulation" per tick, plus pair-cache updates) less what is left of each
// "internalSingleStepSimulation" outside its child zones, which is where our pre- and post-tick
// callbacks run (vehicle updates, contact gathering). The few unzoned lines of stepSimulation
// (gravity, kinematic state, motion states) count as ours, so bullet_us is slightly low.
#include <LinearMath/btQuickprof.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/template_library.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/vehicle_controller.h"

using namespace eng;
using Clock = std::chrono::steady_clock;

namespace {

// ---- Bullet's profile zones ------------------------------------------------------------------

struct Zone {
    const char* name;
    Clock::time_point start;
    double children = 0.0;  // seconds spent in child zones
};
std::vector<Zone> gZones;
double gBullet = 0.0;  // seconds of Bullet's own zones

void enterZone(const char* name) { gZones.push_back({name, Clock::now()}); }

void leaveZone() {
    const Zone z = gZones.back();
    gZones.pop_back();
    const double t = std::chrono::duration<double>(Clock::now() - z.start).count();
    if (!gZones.empty()) {
        gZones.back().children += t;
        return;
    }
    // Outermost zone: all of it is Bullet's, except our callbacks inside a tick.
    gBullet += std::strcmp(z.name, "internalSingleStepSimulation") == 0 ? z.children : t;
}

// ---- the course ------------------------------------------------------------------------------

VehicleController* gVehicle = nullptr;

void setUp(int crates) {
    engine().reset();
    log().echo = false;
    engine().contentDir = TRACTOR_SOURCE_DIR "/tests/fixtures";
    std::string err;
    if (!engine().loadSceneNow("vehicle_course", &err)) throw std::runtime_error(err);
    engine().contentDir = TRACTOR_SOURCE_DIR "/content";
    SceneObject* tpl = engine().templates().get("Tractor_1", err);
    if (!tpl) throw std::runtime_error(err);
    SceneObject* root = instantiate(*tpl, vec3(0, 1, -100), kIdentity);
    gVehicle = root->get<VehicleController>();
    gVehicle->canControl = true;

    // Layers of 3 x 4 crates of 0.5 m on the bed.
    const Transform& bed = root->getInChildren<Trailer>()->transform();
    for (int i = 0; i < crates; ++i) {
        const int layer = i / 12, k = i % 12;
        const vec3 slot((static_cast<float>(k % 3) - 1.0f) * 0.55f, 0.255f + 0.505f * static_cast<float>(layer),
                        (static_cast<float>(k / 3) - 1.5f) * 0.6f);
        SceneObject* c = engine().activeScene()->createObject("Crate");
        c->setActive(false);
        c->tag = "Goods";
        c->transform.setPositionAndRotation(bed.transformPoint(slot), bed.rotation());
        auto* rb = c->add<Rigidbody>();
        rb->setMass(25.0f);
        rb->setContinuousDetection(true);
        rb->setCanSleep(false);
        auto* box = c->add<BoxCollider>();
        box->size = vec3(0.5f);
        box->friction = 0.8f;
        c->setActive(true);
    }
    // Settle, then get going.
    for (int i = 0; i < 100; ++i) engine().frame(0.02f);
}

void drive() { gVehicle->setInput({.gas = gVehicle->speed < 20.0f ? 0.6f : 0.0f, .steer = 0.15f}); }

void BM_VehicleStep(benchmark::State& state) {
    setUp(static_cast<int>(state.range(0)));
    for (int i = 0; i < 250; ++i) {
        drive();
        engine().frame(0.02f);
    }
    btEnterProfileZoneFunc* oldEnter = btGetCurrentEnterProfileZoneFunc();
    btLeaveProfileZoneFunc* oldLeave = btGetCurrentLeaveProfileZoneFunc();
    btSetCustomEnterProfileZoneFunc(&enterZone);
    btSetCustomLeaveProfileZoneFunc(&leaveZone);
    gBullet = 0.0;
    double total = 0.0;
    for (auto _ : state) {
        drive();
        const auto t0 = Clock::now();
        engine().frame(0.02f);
        total += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    btSetCustomEnterProfileZoneFunc(oldEnter);
    btSetCustomLeaveProfileZoneFunc(oldLeave);
    const double n = static_cast<double>(state.iterations());
    const double bullet = gBullet;
    state.counters["step_us"] = total / n * 1e6;
    state.counters["bullet_us"] = bullet / n * 1e6;
    state.counters["engine_us"] = (total - bullet) / n * 1e6;
    state.counters["ratio"] = bullet > 0.0 ? total / bullet : 0.0;
    state.counters["speed_kmh"] = gVehicle->speed;
    engine().reset();
}

}  // namespace

BENCHMARK(BM_VehicleStep)->Arg(12)->Arg(24)->Arg(48)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

BENCHMARK_MAIN();
