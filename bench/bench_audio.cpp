// Audio cost: mixing a device buffer with many voices (the audio thread's work), the main
// thread's per-frame level update, and synthesising the clips at start-up.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/synth.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace {

// Builds the scene the two voice benchmarks share: one listener and n playing sources. The reset
// and stopAll come first so that voices from an earlier run don't add to the count.
void startVoices(int n) {
    eng::log().echo = false;
    eng::engine().reset();
    eng::audio().stopAll();
    eng::Scene& s = eng::engine().persistentScene();
    s.createObject("Camera")->add<eng::AudioListener>();
    for (int i = 0; i < n; ++i) {
        eng::SceneObject* o = s.createObject("Source");
        // Sources stand one unit apart along x, so with spatialBlend at 1 each has its own
        // direction and distance to the listener.
        o->transform.setPosition({static_cast<float>(i), 0.0f, 5.0f});
        auto* src = o->add<eng::AudioSource>();
        src->clip = "engine";
        // Looping keeps the voice count at n however many iterations run.
        src->loop = true;
        src->spatialBlend = 1.0f;
        // Eight pitches from 0.8 to 1.15, then round again: i = 7 gives 1.15 and i = 8 gives 0.8.
        src->pitch = 0.8f + 0.05f * static_cast<float>(i % 8);
        src->volume = 0.05f;
        src->play();
    }
    eng::audio().update(0.0f);
}

void BM_MixDeviceBuffer(benchmark::State& state) {
    startVoices(static_cast<int>(state.range(0)));
    // Two floats per frame: mix() is given the frame count, 1024, while the vector holds 2048.
    std::vector<float> out(2 * 1024);
    for (auto _ : state) {
        eng::audio().mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024 * state.range(0));  // voice-frames
    eng::engine().reset();
}
BENCHMARK(BM_MixDeviceBuffer)->Arg(1)->Arg(8)->Arg(32);

void BM_FrameLevelUpdate(benchmark::State& state) {
    startVoices(static_cast<int>(state.range(0)));
    // The mix is inside the timed loop, so a short 64-frame buffer keeps its share of the figure
    // small.
    std::vector<float> out(2 * 64);
    for (auto _ : state) {
        eng::audio().update(0.0f);
        eng::audio().mix(out.data(), 64);  // takes the queued commands, as the device would
    }
    eng::engine().reset();
}
BENCHMARK(BM_FrameLevelUpdate)->Arg(8)->Arg(32);

void BM_Synthesise(benchmark::State& state) {
    const std::string name = eng::synth::names()[static_cast<size_t>(state.range(0))];
    state.SetLabel(name);
    for (auto _ : state) {
        eng::AudioClip c;
        eng::synth::make(name, c);
        benchmark::DoNotOptimize(c.samples.data());
    }
}
// The range indexes synth::names() directly, so that list must hold at least eight entries.
BENCHMARK(BM_Synthesise)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
