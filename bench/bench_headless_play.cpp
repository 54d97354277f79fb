// Headless play speed: game seconds per wall second, on one core, for every authored level of
// both gameplay scenes, driven from its mission panel to its end by the autopilot under the
// game's checkpoint guidance (as the demo and the end-to-end tests drive), and for a vehicle
// parked for 60 s at the mission panel with its load on the bed. Each line prints the figure
// beside its references: real time (x_real 1) and the goal of 100 times real time.
//
//   build/release/bench/bench_headless_play [--benchmark_filter=City]
//
// Counters: game_s and wall_s of the run (load excluded), x_real = game_s / wall_s, goal_x (100),
// won (1 or 0) and crates (on the bed at the end), so a faster run that loses cargo shows.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_main.h"
#include "level/checkpoint_guidance.h"
#include "level/level_outcome.h"
#include "level/levels_manager.h"
#include "level/ready_to_go.h"
#include "level/vehicle_scene_manager.h"
#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "platform/vehicle/autopilot.h"
#include "state/m_constants.h"
#include "state/player_data_controller.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kGoal = 100.0;
constexpr double kTimeCap = 600.0;  // game seconds a level may take before the run gives up
constexpr uint64_t kSeed = 1;

struct Series {
    const char* label;
    const char* scene;
    MConstants::GAME_MODES mode;
};
const Series kSeries[] = {
    {"City", "Offroad_City_Env_Final", MConstants::GAME_MODES::LEVEL},
    {"Mountain", "Summer_5_day", MConstants::GAME_MODES::MOUNTAIN_LEVELS},
};

std::filesystem::path gDataDir;

bool load(const Series& s, int level) {
    eng::engine().reset();
    // The same draws for every run of a level, whatever ran before it in this process: the
    // traffic and the obstacles pick from the game's random source.
    eng::Random::seed(kSeed);
    MConstants::resetToStart();
    disengageCheckpointAutopilot();
    MConstants::CurrentGameMode = s.mode;
    MConstants::CurrentLevelNumber = level;
    std::filesystem::remove_all(gDataDir);
    // As the menus leave it: a progress store, so coins pay and the saved mode switches the lap
    // race's racers off, as in normal play (and in the all-levels test).
    eng::engine().persistentScene().createObject("Store")->add<PlayerDataController>();
    std::string err;
    if (!eng::engine().loadSceneNow(s.scene, &err)) {
        std::fprintf(stderr, "%s: %s\n", s.scene, err.c_str());
        return false;
    }
    eng::engine().advance(0.5);  // the mission panel is up, the vehicle settled on its wheels
    return true;
}

int cratesLeft() {
    return VehicleSceneManager::instance ? static_cast<int>(VehicleSceneManager::instance->goodsList.size()) : 0;
}

void report(benchmark::State& state, double game, double wall) {
    state.counters["game_s"] = game;
    state.counters["wall_s"] = wall;
    state.counters["x_real"] = wall > 0.0 ? game / wall : 0.0;
    state.counters["goal_x"] = kGoal;
    state.counters["crates"] = cratesLeft();
}

void playLevel(benchmark::State& state, const Series& s, int level) {
    for (auto _ : state) {
        if (!load(s, level)) {
            state.SkipWithError("the scene did not load");
            return;
        }
        ReadyToGO* start = eng::findObjectOfType<ReadyToGO>();
        if (!start) {
            state.SkipWithError("no start sequence in the scene");
            return;
        }
        start->StartGame();
        engageCheckpointAutopilot(eng::Autopilot::kDefaultSpeed);
        eng::Engine& e = eng::engine();
        const double startedAt = e.time;
        const auto t0 = Clock::now();
        LevelOutcome outcome;
        while (!outcome.ended && e.time - startedAt < kTimeCap) {
            e.frame(e.fixedFrameTime());
            outcome = LevelOutcome::current();
        }
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        report(state, e.time - startedAt, wall);
        state.counters["won"] = outcome.ended && outcome.won ? 1 : 0;
        disengageCheckpointAutopilot();
    }
}

void parkAtMissionPanel(benchmark::State& state, const Series& s) {
    for (auto _ : state) {
        if (!load(s, 1)) {
            state.SkipWithError("the scene did not load");
            return;
        }
        eng::Engine& e = eng::engine();
        const double startedAt = e.time;
        const auto t0 = Clock::now();
        e.advance(60.0);
        report(state, e.time - startedAt, std::chrono::duration<double>(Clock::now() - t0).count());
    }
}

/// Level count of each series, read from its scene.
int levelCount(const Series& s) {
    if (!load(s, 1) || !LevelsManager::instance) return 0;
    return static_cast<int>(LevelsManager::instance->Levels.size());
}

}  // namespace

int main(int argc, char** argv) {
    eng::log().echo = false;
    const char* content = std::getenv("TRACTOR_CONTENT_DIR");  // another tree's content, to compare
    eng::engine().contentDir = content && *content ? content : TRACTOR_SOURCE_DIR "/content";
    gDataDir = std::filesystem::temp_directory_path() / ("tractor_bench_play_" + std::to_string(::getpid()));
    eng::setDataDir(gDataDir);
    const int cpu = bench::pinToOneCore();
    benchmark::AddCustomContext("cpu", cpu >= 0 ? std::to_string(cpu) : "not pinned");
    for (const Series& s : kSeries) {
        const int n = levelCount(s);
        for (int level = 1; level <= n; ++level)
            benchmark::RegisterBenchmark((std::string(s.label) + "/level" + std::to_string(level)).c_str(),
                                         [&s, level](benchmark::State& st) { playLevel(st, s, level); })
                ->Iterations(1)
                ->Unit(benchmark::kSecond);
        benchmark::RegisterBenchmark((std::string(s.label) + "/parked60s").c_str(),
                                     [&s](benchmark::State& st) { parkAtMissionPanel(st, s); })
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    }
    return bench::runAndRemove(argc, argv, gDataDir);
}
