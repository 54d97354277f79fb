// The busiest town levels of Offroad_City_Env_Final: level 14 (the grand tour, which starts at
// the depot in the middle of the town's traffic, with road works and oncoming cars) and level 15
// (the longest route, with the most obstacles and cars on its way). For each: its load, one
// headless step while it is driven with the traffic and the computer-driven cars running, and
// one frame drawn at quality 1 ("Low"), 1280 x 720, with its draw calls, under whatever GL the
// machine has (CI: Mesa's llvmpipe through SDL_VIDEODRIVER=offscreen).
//
//   SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy build/release/bench/bench_town
//
// load: the scene load and its first frame, in ms.
// step: one 1/30 s frame of the driven level without a window, median over 20 game seconds from
// the start; counter vehicles is the most computer-driven vehicles live at once (traffic and
// the level's cars).
// frame: one 1/30 s frame drawn and finished (glFinish), median over the same 20 game seconds;
// counters draw_calls and triangles are the most in one frame.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
#include "platform/vehicle/vehicle_controller.h"
#include "state/m_constants.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrameTime = 1.0f / 30.0f;
constexpr double kDriven = 20.0;  // game seconds timed

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool loadLevel(int level, std::string& err) {
    MConstants::CurrentGameMode = MConstants::GAME_MODES::LEVEL;
    MConstants::CurrentLevelNumber = level;
    if (!eng::engine().loadSceneNow(MConstants::OffCityEnv, &err)) return false;
    eng::engine().frame(kFrameTime);
    return true;
}

void startDriving() {
    for (int i = 0; i < 15; ++i) eng::engine().frame(kFrameTime);  // the mission panel is up
    if (ReadyToGO* start = eng::findObjectOfType<ReadyToGO>()) start->StartGame();
    engageCheckpointAutopilot(eng::Autopilot::kDefaultSpeed);
}

/// Computer-driven vehicles live now: every vehicle but the player's.
int othersLive() { return std::max(0, static_cast<int>(eng::VehicleController::all().size()) - 1); }

void townLoad(benchmark::State& state) {
    std::string err;
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!loadLevel(static_cast<int>(state.range(0)), err)) {
            state.SkipWithError(err.c_str());
            return;
        }
        ms.push_back(msSince(t0));
        eng::engine().reset();
    }
    state.counters["first_ms"] = ms.empty() ? 0.0 : ms.front();
    state.counters["median_ms"] = median(ms);
}
BENCHMARK(townLoad)->Arg(14)->Arg(15)->Iterations(8)->Unit(benchmark::kMillisecond);

void townStep(benchmark::State& state) {
    std::string err;
    if (!loadLevel(static_cast<int>(state.range(0)), err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    startDriving();
    std::vector<double> ms;
    int vehicles = 0;
    for (auto _ : state) {
        for (int i = 0; i < static_cast<int>(kDriven / kFrameTime); ++i) {
            const auto t0 = Clock::now();
            eng::engine().frame(kFrameTime);
            ms.push_back(msSince(t0));
            vehicles = std::max(vehicles, othersLive());
        }
    }
    disengageCheckpointAutopilot();
    state.counters["median_ms"] = median(ms);
    state.counters["frames"] = static_cast<double>(ms.size());
    state.counters["vehicles"] = vehicles;
    eng::engine().reset();
}
BENCHMARK(townStep)->Arg(14)->Arg(15)->Iterations(1)->Unit(benchmark::kSecond);

void townFrame(benchmark::State& state) {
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
    eng::Quality::setLevel(1);
    eng::graphics().resizeBuffers(1.0f, 1.0f);
    eng::graphics().setAutoScale(false);
    if (!loadLevel(static_cast<int>(state.range(0)), err)) {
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
BENCHMARK(townFrame)->Arg(14)->Arg(15)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    eng::log().echo = false;
    eng::engine().contentDir = TRACTOR_SOURCE_DIR "/content";
    const auto data = std::filesystem::temp_directory_path() / ("tractor_bench_town_" + std::to_string(::getpid()));
    eng::setDataDir(data);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(data);
    return 0;
}
