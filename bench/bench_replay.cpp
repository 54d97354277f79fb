// Replays: what recording every drive costs, and how fast a drive plays again headless.
//
//   build/release/bench/bench_replay [--benchmark_filter=Mountain]
//
// Record/<level> plays the level from its mission panel to its end with the autopilot (as
// bench_headless_play does), without the drive recorder (off_) and with it (on_): the wall-clock
// microseconds per physics step, x_real (game seconds per wall second) and overhead_pct. The two
// run alternately, three times each, and the best of each is kept, so a busy machine shows less.
// Replay/<level> plays that recorded drive again from its inputs, unrendered (x_real, frames);
// Encode/<level> writes it as a file (bytes, and the milliseconds encode and decode take).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "bench_main.h"
#include "level/checkpoint_guidance.h"
#include "level/level_outcome.h"
#include "level/ready_to_go.h"
#include "platform/core/console.h"
#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "platform/vehicle/autopilot.h"
#include "replay/drive_recorder.h"
#include "replay/recording_file.h"
#include "replay/replay_player.h"
#include "state/m_constants.h"
#include "state/player_data_controller.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Level {
    const char* label;
    const char* scene;
    MConstants::GAME_MODES mode;
    int number;
};
const Level kLevels[] = {
    {"Town2", "Offroad_City_Env_Final", MConstants::GAME_MODES::LEVEL, 2},
    {"Town15", "Offroad_City_Env_Final", MConstants::GAME_MODES::LEVEL, 15},
    {"Mountain15", "Summer_5_day", MConstants::GAME_MODES::MOUNTAIN_LEVELS, 15},
};

std::filesystem::path gDataDir;

struct Run {
    double wall = 0.0, game = 0.0;
    uint64_t steps = 0;
};

/// Plays `level` to its end with the autopilot, with the recorder or without.
Run play(const Level& level, bool record, std::optional<replay::Recording>* recorded = nullptr) {
    eng::Engine& e = eng::engine();
    e.reset();
    eng::Random::seed(1);
    MConstants::resetToStart();
    disengageCheckpointAutopilot();
    MConstants::CurrentGameMode = level.mode;
    MConstants::CurrentLevelNumber = level.number;
    std::filesystem::remove_all(gDataDir);
    e.persistentScene().createObject("Store")->add<PlayerDataController>();
    if (record) e.persistentScene().createObject("Replays")->add<replay::DriveRecorder>()->keepFiles = false;
    Run run;
    if (!e.loadSceneNow(level.scene)) return run;
    e.advance(0.5);
    // START as the player presses it (a call from the console is taped; one from code is not).
    if (!eng::findObjectOfType<ReadyToGO>() ||
        !eng::console().execLine("call #ReadyToGO StartGame", std::cout, std::cerr))
        return run;
    engageCheckpointAutopilot(eng::Autopilot::kDefaultSpeed);
    const double startedAt = e.time;
    const auto t0 = Clock::now();
    while (!LevelOutcome::current().ended && e.time - startedAt < 600.0) {
        e.frame(e.fixedFrameTime());
        run.steps += static_cast<uint64_t>(e.physicsSteps);
    }
    run.wall = std::chrono::duration<double>(Clock::now() - t0).count();
    run.game = e.time - startedAt;
    disengageCheckpointAutopilot();
    if (recorded && replay::DriveRecorder::instance && replay::DriveRecorder::instance->lastDrive())
        *recorded = *replay::DriveRecorder::instance->lastDrive();
    return run;
}

void recordingCost(benchmark::State& state, const Level& level) {
    for (auto _ : state) {
        // Alternately without and with, so both meet the same machine; the best of three each.
        Run best[2];
        for (int i = 0; i < 3; ++i)
            for (int with = 0; with < 2; ++with) {
                const Run r = play(level, with == 1);
                if (best[with].steps == 0 || r.wall < best[with].wall) best[with] = r;
            }
        for (int with = 0; with < 2; ++with) {
            const Run& r = best[with];
            const std::string tag = with ? "on_" : "off_";
            state.counters[tag + "us_per_step"] = r.steps ? r.wall * 1e6 / static_cast<double>(r.steps) : 0.0;
            state.counters[tag + "x_real"] = r.wall > 0.0 ? r.game / r.wall : 0.0;
        }
        state.counters["steps"] = static_cast<double>(best[1].steps);
        state.counters["overhead_pct"] = best[0].wall > 0.0 ? 100.0 * (best[1].wall / best[0].wall - 1.0) : 0.0;
    }
}

/// The level played with the recorder on, or none (said to the benchmark).
std::optional<replay::Recording> recordedDrive(benchmark::State& state, const Level& level) {
    std::optional<replay::Recording> drive;
    play(level, true, &drive);
    if (!drive) state.SkipWithError("no drive was recorded");
    return drive;
}

void replaySpeed(benchmark::State& state, const Level& level) {
    for (auto _ : state) {
        const std::optional<replay::Recording> drive = recordedDrive(state, level);
        if (!drive) return;
        replay::ReplayPlayer player;
        std::string why;
        const auto t0 = Clock::now();
        if (!player.start(*drive, nullptr, &why)) {
            state.SkipWithError(why.c_str());
            return;
        }
        player.playToEnd();
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        player.finish();
        state.counters["x_real"] = player.seconds() / wall;
        state.counters["frames"] = static_cast<double>(player.framesPlayed());
        const std::string diff = replay::difference(*drive, replay::DriveRecorder::instance->replayed());
        state.counters["same"] = diff.empty() ? 1 : 0;
    }
}

void encoding(benchmark::State& state, const Level& level) {
    for (auto _ : state) {
        const std::optional<replay::Recording> drive = recordedDrive(state, level);
        if (!drive) return;
        const auto t0 = Clock::now();
        const std::string bytes = replay::encode(*drive);
        const auto t1 = Clock::now();
        std::string why;
        const bool back = replay::decode(bytes, &why).has_value();
        if (!back) std::fprintf(stderr, "%s: %s\n", level.label, why.c_str());
        const auto t2 = Clock::now();
        state.counters["bytes"] = static_cast<double>(bytes.size());
        state.counters["encode_ms"] = std::chrono::duration<double, std::milli>(t1 - t0).count();
        state.counters["decode_ms"] = std::chrono::duration<double, std::milli>(t2 - t1).count();
        state.counters["read_back"] = back ? 1 : 0;
    }
}

}  // namespace

int main(int argc, char** argv) {
    eng::log().echo = false;
    eng::engine().contentDir = TRACTOR_SOURCE_DIR "/content";
    gDataDir = std::filesystem::temp_directory_path() / ("tractor_bench_replay_" + std::to_string(::getpid()));
    eng::setDataDir(gDataDir);
    const int cpu = bench::pinToOneCore();
    benchmark::AddCustomContext("cpu", cpu >= 0 ? std::to_string(cpu) : "not pinned");
    for (const Level& l : kLevels) {
        const std::string name = l.label;
        benchmark::RegisterBenchmark(("Record/" + name).c_str(), [&l](benchmark::State& st) { recordingCost(st, l); })
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
        benchmark::RegisterBenchmark(("Replay/" + name).c_str(), [&l](benchmark::State& st) { replaySpeed(st, l); })
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
        benchmark::RegisterBenchmark(("Encode/" + name).c_str(), [&l](benchmark::State& st) { encoding(st, l); })
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    }
    return bench::runAndRemove(argc, argv, gDataDir);
}
