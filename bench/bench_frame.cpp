// The frame of a real gameplay level under whatever GL the machine has (CI: Mesa's llvmpipe
// through SDL_VIDEODRIVER=offscreen): level 1 of the town at 1280 x 720 with the HUD, driven from
// its mission panel along the checkpoint chain by the autopilot, so the open fields come into
// view. Each frame advances the game by 1/30 s and is timed from its start until the GL driver
// has finished it (glFinish), as a player waits for it; no frame-rate cap. Three runs: quality 1
// ("Low") at full size, Low with the automatic render scale the windowed game uses, and quality
// 2 ("Medium") at full size.
//
//   SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy taskset -c 0,1 build/release/bench/bench_frame
//
// Counters: median_ms, p95_ms and worst_ms of the frames, fps (from the median), cpu_ms (the
// processor time of all the process's threads, the GL driver's included, per frame), draw_calls
// (the most in one frame) against max_draws (250), triangles (the most in one frame), created
// (the most textures and GPU meshes one frame made: 0 when the scene's were made as it loaded),
// and the render scale the frames ended at (scale) and the smallest one they used (min_scale).
// TRACTOR_BENCH_SCALE asks for another render scale than 1 (the automatic one stays below it);
// TRACTOR_BENCH_SECONDS sets the game seconds driven (30); TRACTOR_BENCH_SHOTS=DIR takes
// screenshots (bench_shots.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_level.h"
#include "bench_shots.h"
#include "platform/render/quality.h"

namespace {

constexpr int kMaxDrawCalls = 250;

double seconds() {
    const char* s = std::getenv("TRACTOR_BENCH_SECONDS");
    const double v = s ? std::atof(s) : 0.0;
    return v > 0.0 ? v : 30.0;
}

void levelOneDriving(benchmark::State& state) {
    bench::GameWindow game;
    if (!game.open(state)) return;
    eng::Quality::setLevel(static_cast<int>(state.range(0)));
    // As the windowed game runs: the render scale follows the frame time (autoscale 1), or the
    // scene stays at full size (autoscale 0).
    const char* scale = std::getenv("TRACTOR_BENCH_SCALE");  // the requested scale, 1 by default
    const float requested = scale && std::atof(scale) > 0.0 ? static_cast<float>(std::atof(scale)) : 1.0f;
    eng::graphics().resizeBuffers(requested, requested);
    eng::graphics().setAutoScale(state.range(1) != 0);
    std::string err;
    if (!bench::loadLevel(MConstants::GAME_MODES::LEVEL, 1, err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    bench::startDriving();

    bench::DrawnFrames frames;
    float minScale = 1.0f;
    const double cpu0 = bench::processCpuMs();
    for (auto _ : state) {
        const int count = static_cast<int>(seconds() / bench::kFrameTime);
        for (int i = 0; i < count; ++i) {
            frames.frame();
            minScale = std::min(minScale, eng::graphics().widthScaleFactor());
            bench::shootEvery5s(*game.renderer, "town1_autoscale" + std::to_string(state.range(1)), i);
        }
    }
    const double cpuMs = bench::processCpuMs() - cpu0;
    disengageCheckpointAutopilot();
    std::vector<double> sorted = frames.ms;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
    state.counters["frames"] = static_cast<double>(sorted.size());
    state.counters["median_ms"] = median;
    state.counters["p95_ms"] = sorted.empty() ? 0.0 : sorted[sorted.size() * 95 / 100];
    state.counters["worst_ms"] = sorted.empty() ? 0.0 : sorted.back();
    state.counters["fps"] = median > 0.0 ? 1000.0 / median : 0.0;
    state.counters["cpu_ms"] = sorted.empty() ? 0.0 : cpuMs / static_cast<double>(sorted.size());
    state.counters["draw_calls"] = frames.drawCalls;
    state.counters["max_draws"] = kMaxDrawCalls;
    state.counters["triangles"] = frames.triangles;
    state.counters["created"] = frames.created;
    state.counters["scale"] = eng::graphics().widthScaleFactor();
    state.counters["min_scale"] = minScale;
    eng::graphics().setAutoScale(false);
}
BENCHMARK(levelOneDriving)
    ->ArgNames({"quality", "autoscale"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return bench::runBenchmarks(argc, argv, "bench_frame"); }
