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
// TRACTOR_BENCH_SCALE asks for another render scale than 1 (the automatic one stays below it). TRACTOR_BENCH_SECONDS sets the game seconds driven (30).
// TRACTOR_BENCH_QUALITY and TRACTOR_BENCH_SHOTS: another quality level, screenshots (bench_shots.h).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_shots.h"
#include "level/checkpoint_guidance.h"
#include "level/ready_to_go.h"
#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/graphics.h"
#include "platform/render/quality.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/ui/ui_window.h"
#include "platform/vehicle/autopilot.h"
#include "state/m_constants.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kBudgetMs = 1000.0 / 30.0;
constexpr int kMaxDrawCalls = 250;
constexpr float kFrameTime = 1.0f / 30.0f;

double seconds() {
    const char* s = std::getenv("TRACTOR_BENCH_SECONDS");
    const double v = s ? std::atof(s) : 0.0;
    return v > 0.0 ? v : 30.0;
}

void levelOneDriving(benchmark::State& state) {
    eng::Window window;
    eng::WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.vsync = false;
    o.hidden = true;
    std::string err;
    if (!window.open(o, &err)) {
        state.SkipWithError(("no GL context: " + err).c_str());
        return;
    }
    auto renderer = std::make_unique<eng::Renderer>(window);
    if (!renderer->ok() || !eng::attachUI(window, *renderer)) {
        state.SkipWithError("the renderer or the UI did not start");
        return;
    }
    eng::Quality::setLevel(bench::quality());
    // As the windowed game runs: the render scale follows the frame time (Arg 1), or the
    // scene stays at full size (Arg 0).
    const char* scale = std::getenv("TRACTOR_BENCH_SCALE");  // the requested scale, 1 by default
    const float requested = scale && std::atof(scale) > 0.0 ? static_cast<float>(std::atof(scale)) : 1.0f;
    eng::graphics().resizeBuffers(requested, requested);
    eng::graphics().setAutoScale(state.range(0) != 0);
    eng::Engine& e = eng::engine();
    MConstants::CurrentGameMode = MConstants::GAME_MODES::LEVEL;
    MConstants::CurrentLevelNumber = 1;
    if (!e.loadSceneNow(MConstants::OffCityEnv, &err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    for (int i = 0; i < 15; ++i) e.frame(kFrameTime);  // the mission panel is up
    if (ReadyToGO* start = eng::findObjectOfType<ReadyToGO>()) start->StartGame();
    engageCheckpointAutopilot(eng::Autopilot::kDefaultSpeed);

    std::vector<double> ms;
    int drawCalls = 0, triangles = 0;
    float minScale = 1.0f;
    for (auto _ : state) {
        const int frames = static_cast<int>(seconds() / kFrameTime);
        for (int i = 0; i < frames; ++i) {
            const auto t0 = Clock::now();
            e.frame(kFrameTime);
            glFinish();
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            drawCalls = std::max(drawCalls, eng::graphics().stats().drawCalls);
            triangles = std::max(triangles, eng::graphics().stats().triangles);
            minScale = std::min(minScale, eng::graphics().widthScaleFactor());
            bench::shootEvery5s(*renderer, "town1_autoscale" + std::to_string(state.range(0)), i);
        }
    }
    disengageCheckpointAutopilot();
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
    state.counters["frames"] = static_cast<double>(ms.size());
    state.counters["median_ms"] = median;
    state.counters["p95_ms"] = sorted.empty() ? 0.0 : sorted[sorted.size() * 95 / 100];
    state.counters["worst_ms"] = sorted.empty() ? 0.0 : sorted.back();
    state.counters["budget_ms"] = kBudgetMs;
    state.counters["fps"] = median > 0.0 ? 1000.0 / median : 0.0;
    state.counters["draw_calls"] = drawCalls;
    state.counters["max_draws"] = kMaxDrawCalls;
    state.counters["triangles"] = triangles;
    state.counters["scale"] = eng::graphics().widthScaleFactor();
    state.counters["min_scale"] = minScale;
    e.reset();
    eng::graphics().setAutoScale(false);
    eng::detachUI();
    renderer.reset();
}
BENCHMARK(levelOneDriving)->ArgName("autoscale")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    eng::log().echo = false;
    eng::engine().contentDir = TRACTOR_SOURCE_DIR "/content";
    const auto data = std::filesystem::temp_directory_path() / ("tractor_bench_frame_" + std::to_string(::getpid()));
    eng::setDataDir(data);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(data);
    return 0;
}
