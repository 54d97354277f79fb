// The engine's own cost per frame: 1,000 objects with behaviours whose hooks run, which keep
// delayed calls and routines going.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"

namespace {

class Busy : public eng::Component {
    TRACTOR_COMPONENT(Busy)
public:
    int frames = 0, steps = 0, calls = 0, ticks = 0;
    void onFirstFrame() override {
        // Starts the chain of delayed calls; Tick then queues its own successor, so each object
        // has one call pending at a time.
        invoke("Tick", 0.05f);
        startRoutine(loop());
    }
    void onFrame() override {
        ++frames;
        transform().setLocalPosition(transform().localPosition() + eng::vec3(0.001f, 0, 0));
    }
    void onPhysicsStep() override { ++steps; }
    void Tick() {
        ++calls;
        invoke("Tick", 0.05f);
    }
    // Never finishes by itself: each pass suspends at the co_await, without which the loop would
    // hang the frame.
    eng::Routine loop() {
        for (;;) {
            ++ticks;
            co_await eng::waitSeconds(0.1f);
        }
    }
};
// The string here must match the one given to invoke(), which names the method by text.
void Busy::reflect(eng::Reflect<Busy>& r) { r.op("Tick", &Busy::Tick); }
TRACTOR_REGISTER(Busy);

void FrameOf1000Objects(benchmark::State& state) {
    eng::log().echo = false;
    eng::engine().reset();
    eng::Scene& scene = eng::engine().persistentScene();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        // Each Busy hangs under its own parent, so an argument of 1000 creates 2000 scene objects.
        eng::SceneObject* parent = scene.createObject("Parent");
        eng::SceneObject* o = scene.createObject("Busy", parent);
        o->add<Busy>();
    }
    // Ten frames cover about 0.17 s, past the first Tick at 0.05 s and the routine's first 0.1 s
    // wait.
    for (int i = 0; i < 10; ++i) eng::engine().frame(1.0f / 60.0f);  // warm up
    for (auto _ : state) eng::engine().frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["objects"] = n;
}
BENCHMARK(FrameOf1000Objects)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
