// The frame of a real gameplay level under whatever GL the machine has (CI: Mesa's llvmpipe
// through SDL_VIDEODRIVER=offscreen): level 1 of the town at 1280 x 720, quality 1 ("Low"), with
// the HUD, driven from its mission panel along the checkpoint chain by the autopilot, so the
// open fields come into view. Each frame advances the game by 1/30 s and is timed from its start
// until the GL driver has finished it (glFinish), as a player waits for it. Run once with the
// automatic render scale the windowed game uses (autoscale:1) and once at full size (autoscale:0).
//
//   SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy taskset -c 0,1 build/release/bench/bench_frame
//
// Counters beside their references: median_ms and worst_ms against budget_ms (33.3, 30 fps),
// fps (from the median), draw_calls (the most in one frame) against max_draws (250), triangles
// (the most in one frame), and the
// render scale the frames ended at (scale) and the smallest one they used (min_scale).
// TRACTOR_BENCH_SCALE asks for another render scale than 1 (the automatic one stays below it). TRACTOR_BENCH_SECONDS
// sets the game seconds driven (30). TRACTOR_BENCH_QUALITY and TRACTOR_BENCH_SHOTS: another quality level, screenshots
// (bench_shots.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_level.h"
#include "bench_shots.h"
#include "platform/render/quality.h"

namespace {

constexpr double kBudgetMs = 1000.0 / 30.0;
constexpr int kMaxDrawCalls = 250;

double seconds() {
    const char* s = std::getenv("TRACTOR_BENCH_SECONDS");
    const double v = s ? std::atof(s) : 0.0;
    return v > 0.0 ? v : 30.0;
}

void levelOneDriving(benchmark::State& state) {
    bench::GameWindow game;
    if (!game.open(state)) return;
    eng::Quality::setLevel(bench::quality());
    // As the windowed game runs: the render scale follows the frame time (Arg 1), or the
    // scene stays at full size (Arg 0).
    const char* scale = std::getenv("TRACTOR_BENCH_SCALE");  // the requested scale, 1 by default
    const float requested = scale && std::atof(scale) > 0.0 ? static_cast<float>(std::atof(scale)) : 1.0f;
    eng::graphics().resizeBuffers(requested, requested);
    eng::graphics().setAutoScale(state.range(0) != 0);
    std::string err;
    if (!bench::loadLevel(MConstants::GAME_MODES::LEVEL, 1, err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    bench::startDriving();

    bench::DrawnFrames frames;
    float minScale = 1.0f;
    for (auto _ : state) {
        const int count = static_cast<int>(seconds() / bench::kFrameTime);
        for (int i = 0; i < count; ++i) {
            frames.frame();
            minScale = std::min(minScale, eng::graphics().widthScaleFactor());
            bench::shootEvery5s(*game.renderer, "town1_autoscale" + std::to_string(state.range(0)), i);
        }
    }
    disengageCheckpointAutopilot();
    std::vector<double> sorted = frames.ms;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
    state.counters["frames"] = static_cast<double>(sorted.size());
    state.counters["median_ms"] = median;
    state.counters["p95_ms"] = sorted.empty() ? 0.0 : sorted[sorted.size() * 95 / 100];
    state.counters["worst_ms"] = sorted.empty() ? 0.0 : sorted.back();
    state.counters["budget_ms"] = kBudgetMs;
    state.counters["fps"] = median > 0.0 ? 1000.0 / median : 0.0;
    state.counters["draw_calls"] = frames.drawCalls;
    state.counters["max_draws"] = kMaxDrawCalls;
    state.counters["triangles"] = frames.triangles;
    state.counters["scale"] = eng::graphics().widthScaleFactor();
    state.counters["min_scale"] = minScale;
    eng::graphics().setAutoScale(false);
}
BENCHMARK(levelOneDriving)->ArgName("autoscale")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return bench::runBenchmarks(argc, argv, "bench_frame"); }
