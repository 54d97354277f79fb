// The busiest mountain level, level 15 of Summer_5_day (the longest chain, the autumn look with
// the most scenery): its load, one headless step while it is driven, and one frame drawn at
// quality 1 ("Low"), 1280 x 720, with its draw calls, under whatever GL the machine has (CI:
// Mesa's llvmpipe through SDL_VIDEODRIVER=offscreen).
//
//   SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy build/release/bench/bench_mountain
//
// load: the scene load and its first frame (the look switched on, its scenery placed), in ms.
// step: one 1/30 s frame of the driven level without a window, median over 20 game seconds.
// frame: one 1/30 s frame drawn and finished (glFinish), median over 20 game seconds from the
// start, as the route leaves the farm; counters draw_calls and triangles are the most in one
// frame. TRACTOR_BENCH_QUALITY and TRACTOR_BENCH_SHOTS: another quality level, screenshots
// (bench_shots.h).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
constexpr int kLevel = 15;
constexpr float kFrameTime = 1.0f / 30.0f;
constexpr double kDriven = 20.0;  // game seconds timed

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool loadLevel(std::string& err) {
    MConstants::CurrentGameMode = MConstants::GAME_MODES::MOUNTAIN_LEVELS;
    MConstants::CurrentLevelNumber = kLevel;
    if (!eng::engine().loadSceneNow(MConstants::MountainEnv, &err)) return false;
    eng::engine().frame(kFrameTime);
    return true;
}

void startDriving() {
    for (int i = 0; i < 15; ++i) eng::engine().frame(kFrameTime);  // the mission panel is up
    if (ReadyToGO* start = eng::findObjectOfType<ReadyToGO>()) start->StartGame();
    engageCheckpointAutopilot(eng::Autopilot::kDefaultSpeed);
}

void mountainLoad(benchmark::State& state) {
    std::string err;
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!loadLevel(err)) {
            state.SkipWithError(err.c_str());
            return;
        }
        ms.push_back(msSince(t0));
        eng::engine().reset();
    }
    state.counters["first_ms"] = ms.empty() ? 0.0 : ms.front();
    state.counters["median_ms"] = median(ms);
}
BENCHMARK(mountainLoad)->Iterations(8)->Unit(benchmark::kMillisecond);

void mountainStep(benchmark::State& state) {
    std::string err;
    if (!loadLevel(err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    startDriving();
    std::vector<double> ms;
    for (auto _ : state) {
        for (int i = 0; i < static_cast<int>(kDriven / kFrameTime); ++i) {
            const auto t0 = Clock::now();
            eng::engine().frame(kFrameTime);
            ms.push_back(msSince(t0));
        }
    }
    disengageCheckpointAutopilot();
    state.counters["median_ms"] = median(ms);
    state.counters["frames"] = static_cast<double>(ms.size());
    eng::engine().reset();
}
BENCHMARK(mountainStep)->Iterations(1)->Unit(benchmark::kSecond);

void mountainFrame(benchmark::State& state) {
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
    eng::graphics().resizeBuffers(1.0f, 1.0f);
    eng::graphics().setAutoScale(false);
    if (!loadLevel(err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    startDriving();
    std::vector<double> ms;
    int drawCalls = 0, triangles = 0;
    for (auto _ : state) {
        for (int i = 0; i < static_cast<int>(kDriven / kFrameTime); ++i) {
            const auto t0 = Clock::now();
            eng::engine().frame(kFrameTime);
            glFinish();
            ms.push_back(msSince(t0));
            drawCalls = std::max(drawCalls, eng::graphics().stats().drawCalls);
            triangles = std::max(triangles, eng::graphics().stats().triangles);
            bench::shootEvery5s(*renderer, "mountain" + std::to_string(kLevel), i);
        }
    }
    disengageCheckpointAutopilot();
    state.counters["median_ms"] = median(ms);
    state.counters["draw_calls"] = drawCalls;
    state.counters["triangles"] = triangles;
    eng::engine().reset();
    eng::detachUI();
    renderer.reset();
}
BENCHMARK(mountainFrame)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    eng::log().echo = false;
    eng::engine().contentDir = TRACTOR_SOURCE_DIR "/content";
    const auto data = std::filesystem::temp_directory_path() / ("tractor_bench_mountain_" + std::to_string(::getpid()));
    eng::setDataDir(data);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(data);
    return 0;
}
