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

#include <algorithm>
#include <string>
#include <vector>

#include "bench_level.h"
#include "platform/render/quality.h"
#include "platform/vehicle/vehicle_controller.h"

namespace {

using bench::Clock;
using bench::kFrameTime;
constexpr double kDriven = 20.0;  // game seconds timed

bool loadLevel(int level, std::string& err) { return bench::loadLevel(MConstants::GAME_MODES::LEVEL, level, err); }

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
        ms.push_back(bench::msSince(t0));
        eng::engine().reset();
    }
    state.counters["first_ms"] = ms.empty() ? 0.0 : ms.front();
    state.counters["median_ms"] = bench::median(ms);
}
BENCHMARK(townLoad)->Arg(14)->Arg(15)->Iterations(8)->Unit(benchmark::kMillisecond);

void townStep(benchmark::State& state) {
    std::string err;
    if (!loadLevel(static_cast<int>(state.range(0)), err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    bench::startDriving();
    std::vector<double> ms;
    int vehicles = 0;
    for (auto _ : state) {
        for (int i = 0; i < static_cast<int>(kDriven / kFrameTime); ++i) {
            const auto t0 = Clock::now();
            eng::engine().frame(kFrameTime);
            ms.push_back(bench::msSince(t0));
            vehicles = std::max(vehicles, othersLive());
        }
    }
    disengageCheckpointAutopilot();
    state.counters["median_ms"] = bench::median(ms);
    state.counters["frames"] = static_cast<double>(ms.size());
    state.counters["vehicles"] = vehicles;
    eng::engine().reset();
}
BENCHMARK(townStep)->Arg(14)->Arg(15)->Iterations(1)->Unit(benchmark::kSecond);

void townFrame(benchmark::State& state) {
    bench::GameWindow game;
    if (!game.open(state)) return;
    eng::Quality::setLevel(1);
    eng::graphics().resizeBuffers(1.0f, 1.0f);
    eng::graphics().setAutoScale(false);
    std::string err;
    if (!loadLevel(static_cast<int>(state.range(0)), err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    bench::startDriving();
    bench::DrawnFrames frames;
    for (auto _ : state)
        for (int i = 0; i < static_cast<int>(kDriven / kFrameTime); ++i) frames.frame();
    disengageCheckpointAutopilot();
    state.counters["median_ms"] = bench::median(frames.ms);
    state.counters["draw_calls"] = frames.drawCalls;
    state.counters["triangles"] = frames.triangles;
}
BENCHMARK(townFrame)->Arg(14)->Arg(15)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return bench::runBenchmarks(argc, argv, "bench_town"); }
