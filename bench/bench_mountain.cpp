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

#include <string>
#include <vector>

#include "bench_level.h"
#include "bench_shots.h"
#include "platform/render/quality.h"

namespace {

using bench::Clock;
using bench::kFrameTime;
constexpr int kLevel = 15;
constexpr double kDriven = 20.0;  // game seconds timed

bool loadLevel(std::string& err) { return bench::loadLevel(MConstants::GAME_MODES::MOUNTAIN_LEVELS, kLevel, err); }

void mountainLoad(benchmark::State& state) {
    std::string err;
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!loadLevel(err)) {
            state.SkipWithError(err.c_str());
            return;
        }
        ms.push_back(bench::msSince(t0));
        eng::engine().reset();
    }
    state.counters["first_ms"] = ms.empty() ? 0.0 : ms.front();
    state.counters["median_ms"] = bench::median(ms);
}
BENCHMARK(mountainLoad)->Iterations(8)->Unit(benchmark::kMillisecond);

void mountainStep(benchmark::State& state) {
    std::string err;
    if (!loadLevel(err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    bench::startDriving();
    std::vector<double> ms;
    for (auto _ : state) {
        for (int i = 0; i < static_cast<int>(kDriven / kFrameTime); ++i) {
            const auto t0 = Clock::now();
            eng::engine().frame(kFrameTime);
            ms.push_back(bench::msSince(t0));
        }
    }
    disengageCheckpointAutopilot();
    state.counters["median_ms"] = bench::median(ms);
    state.counters["frames"] = static_cast<double>(ms.size());
    eng::engine().reset();
}
BENCHMARK(mountainStep)->Iterations(1)->Unit(benchmark::kSecond);

void mountainFrame(benchmark::State& state) {
    bench::GameWindow game;
    if (!game.open(state)) return;
    eng::Quality::setLevel(bench::quality());
    eng::graphics().resizeBuffers(1.0f, 1.0f);
    eng::graphics().setAutoScale(false);
    std::string err;
    if (!loadLevel(err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    bench::startDriving();
    bench::DrawnFrames frames;
    for (auto _ : state) {
        for (int i = 0; i < static_cast<int>(kDriven / kFrameTime); ++i) {
            frames.frame();
            bench::shootEvery5s(*game.renderer, "mountain" + std::to_string(kLevel), i);
        }
    }
    disengageCheckpointAutopilot();
    state.counters["median_ms"] = bench::median(frames.ms);
    state.counters["draw_calls"] = frames.drawCalls;
    state.counters["triangles"] = frames.triangles;
}
BENCHMARK(mountainFrame)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return bench::runBenchmarks(argc, argv, "bench_mountain"); }
