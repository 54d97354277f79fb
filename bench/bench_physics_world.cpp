// Cost of the physics layer around Bullet: one 0.02 s step of a yard (crates settling on hills,
// sleeping props, a kinematic plough through trigger zones), and a raycast with its scene sync.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain_collider.h"

using namespace eng;

namespace {

// A mass of 0 adds no Rigidbody, leaving a collider alone; the trigger zones are made this way.
SceneObject* box(vec3 at, vec3 size, float mass) {
    SceneObject* o = engine().activeScene()->createObject("Box");
    o->transform.setPosition(at);
    o->add<BoxCollider>()->size = size;
    if (mass > 0.0f) o->add<Rigidbody>()->setMass(mass);
    return o;
}

/// Hills, `props` sleeping boxes, 24 crates, 8 trigger zones and a kinematic plough.
PhysicsWorld& buildYard(int props) {
    engine().reset();
    log().echo = false;
    engine().contentDir = TRACTOR_SOURCE_DIR "/tests/fixtures";
    engine().loadSceneNow("physics_empty");
    Scene& s = *engine().activeScene();
    SceneObject* t = s.createObject("Terrain");
    t->transform.setPosition(vec3(-100, 0, -100));
    auto* terrain = t->add<TerrainCollider>();
    terrain->resolution = 129;
    terrain->size = vec3(200, 8, 200);
    for (int i = 0; i < props; ++i) {
        // A 10 by 10 grid with 16 units between neighbours: i = 37 is column 7, row 3, so x = 32
        // and z = -32. From i = 100 the positions repeat, so more props than that would start
        // inside each other.
        const float x = -80.0f + 160.0f * (i % 10) / 10.0f, z = -80.0f + 160.0f * (i / 10 % 10) / 10.0f;
        box(vec3(x, terrain->heightAt(x, z) + 0.6f, z), vec3(1), 20.0f);
    }
    // A wall four crates wide and six high, dropped from 3 units above the ground; the 0.6 spacing
    // leaves 0.1 between the 0.5 crates.
    for (int i = 0; i < 24; ++i)
        box(vec3((i % 4) * 0.6f, terrain->heightAt(0, 0) + 3.0f + (i / 4) * 0.6f, 0), vec3(0.5f), 25.0f);
    // Zones sit at x = -40 to 30 along z = 20, the line the plough drives.
    for (int i = 0; i < 8; ++i)
        box(vec3(-40.0f + 10.0f * i, terrain->heightAt(-40.0f + 10.0f * i, 20) + 1, 20), vec3(4), 0.0f)
            ->get<BoxCollider>()
            ->isTrigger = true;
    SceneObject* plough = box(vec3(-50, terrain->heightAt(-50, 20) + 1, 20), vec3(2, 2, 4), 500.0f);
    plough->get<Rigidbody>()->setKinematic(true);
    PhysicsWorld& w = s.service<PhysicsWorld>();
    // 300 steps of 0.02 s are 6 s of simulated time.
    for (int i = 0; i < 300; ++i) w.step(0.02f);  // props fall asleep, crates settle
    return w;
}

void BM_StepYard(benchmark::State& state) {
    PhysicsWorld& w = buildYard(static_cast<int>(state.range(0)));
    SceneObject* plough = nullptr;
    // buildYard returns only the world, so the plough is found again as the one kinematic body
    // among the roots.
    for (SceneObject* o : engine().activeScene()->roots())
        if (auto* rb = o->get<Rigidbody>(); rb && rb->isKinematic()) plough = o;
    float x = -50.0f;
    for (auto _ : state) {
        // 0.2 units per 0.02 s step is 10 units a second; past x = 50 the plough jumps back to -50
        // and crosses the zones again.
        x = x > 50.0f ? -50.0f : x + 0.2f;
        plough->transform.setPosition(vec3(x, plough->transform.position().y, 20));
        w.step(0.02f);
    }
}
BENCHMARK(BM_StepYard)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_RaycastWithSync(benchmark::State& state) {
    PhysicsWorld& w = buildYard(100);
    RaycastHit hit;
    float x = -50.0f;
    for (auto _ : state) {
        // Moving the ray each time keeps it from repeating one query; it starts at y = 50 and
        // reaches down to -50, well through the terrain.
        x = x > 50.0f ? -50.0f : x + 0.37f;
        benchmark::DoNotOptimize(w.raycast(vec3(x, 50, 3), vec3(0, -1, 0), 100.0f, hit));
    }
}
BENCHMARK(BM_RaycastWithSync)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
