// The save codec beside its reference: encoding and decoding the game's save record in memory
// (PlayerDataSerializeable with 5 tractors and 3 environments) against Mono's BinaryFormatter
// doing the same in its own process. save_codec_mono.cs is compiled with mcs and run with mono in
// the benchmark run; it prints its time per encode + decode and the size of its stream.
//
//   build/release/bench/bench_save_codec
//
// Counters: ours_us and mono_us per encode + decode, speedup = mono / ours (goal: 20), bytes of
// each stream (equal when both write the same thing).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/serializer/nrbf_record.h"
#include "state/player_data_serializeable.h"

namespace {

using Clock = std::chrono::steady_clock;

/// The record save_codec_mono.cs builds, field by field.
PlayerDataSerializeable typicalRecord() {
    PlayerDataSerializeable p;
    for (int i = 1; i <= 5; ++i) {
        PlayerCar c;
        c.ID = i, c.UnlockPrice = i * 2500, c.UpgradePrice = i * 900, c.UpgradeLevel = i % 3;
        c.Speed = 100.0f + i, c.Acceleration = 20.0f + i, c.Control = 40.0f + i, c.N2O = 30.0f;
        c.isLocked = i > 1, c.isFullyUpgraded = false;
        p.CarsList.push_back(c);
    }
    for (int i = 1; i <= 3; ++i) {
        PlayerEnvironment e;
        e.ID = i, e.UnlockPrice = i * 1500, e.isLocked = i > 1;
        p.envioronmentList.push_back(e);
    }
    return p;
}

struct MonoFigure {
    double us = 0.0;
    double bytes = 0.0;
    std::string error;
};

/// Compiles and runs the reference harness; its time per operation.
MonoFigure monoReference(int iterations) {
    MonoFigure f;
    std::string folder = (std::filesystem::temp_directory_path() / "tractor_codec_XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        f.error = "no temporary folder";
        return f;
    }
    const std::string exe = folder + "/Assembly-CSharp.exe";
    const std::string build =
        "mcs -nologo -out:" + exe + " " TRACTOR_SOURCE_DIR "/bench/save_codec_mono.cs >" + folder + "/mcs.log 2>&1";
    if (std::system(build.c_str()) != 0) {
        f.error = "mcs could not build the reference (packages mono-mcs and mono-runtime)";
    } else if (FILE* out = ::popen(("mono " + exe + " " + std::to_string(iterations)).c_str(), "r")) {
        if (std::fscanf(out, "%lf %lf", &f.us, &f.bytes) != 2) f.error = "the reference printed no figure";
        if (::pclose(out) != 0 && f.error.empty()) f.error = "the reference failed";
    } else {
        f.error = "mono could not be started";
    }
    std::filesystem::remove_all(folder);
    return f;
}

void encodeDecode(benchmark::State& state) {
    const PlayerDataSerializeable record = typicalRecord();
    size_t bytes = 0;
    double total = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const std::vector<std::uint8_t> out = eng::nrbf::encode(record);
        PlayerDataSerializeable back = eng::nrbf::decode<PlayerDataSerializeable>(out);
        total += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        bytes = out.size();
        benchmark::DoNotOptimize(back);
    }
    const double ours = total / static_cast<double>(state.iterations());
    const MonoFigure mono = monoReference(20000);
    if (!mono.error.empty()) {
        state.SkipWithError(mono.error.c_str());
        return;
    }
    state.counters["ours_us"] = ours;
    state.counters["mono_us"] = mono.us;
    state.counters["speedup"] = ours > 0.0 ? mono.us / ours : 0.0;
    state.counters["goal_speedup"] = 20.0;
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["mono_bytes"] = mono.bytes;
}
BENCHMARK(encodeDecode)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
