// The save record: encoding, decoding and a whole Save() to disk (temporary file, flush, rename).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "state/player_data_controller.h"

namespace {

// The braces fill fields by position, so reordering PlayerCar or PlayerEnvironment changes what is
// stored here. Car 4, for instance, gets unlock price 10000, upgrade price 3600, upgrade level 4 %
// 3 = 1 and is locked; only the first car and first environment start unlocked.
PlayerDataSerializeable typicalRecord() {
    PlayerDataSerializeable p;
    for (int i = 1; i <= 5; ++i)
        p.CarsList.push_back({i, i * 2500, i * 900, i % 3, 100.0f + i, 20.0f + i, 40.0f + i, 30.0f, i > 1, false});
    for (int i = 1; i <= 3; ++i) p.envioronmentList.push_back({i, i * 1500, i > 1});
    return p;
}

void EncodeSaveRecord(benchmark::State& state) {
    const PlayerDataSerializeable p = typicalRecord();
    // Kept outside the loop so the size outlives it; every pass encodes the same record, so the
    // last size stands for all.
    size_t bytes = 0;
    for (auto _ : state) {
        auto out = eng::nrbf::encode(p);
        bytes = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(EncodeSaveRecord)->Unit(benchmark::kMicrosecond);

void DecodeSaveRecord(benchmark::State& state) {
    // Encoded once before the loop, which leaves only decoding in the measured time.
    const auto bytes = eng::nrbf::encode(typicalRecord());
    for (auto _ : state) benchmark::DoNotOptimize(eng::nrbf::decode<PlayerDataSerializeable>(bytes));
}
BENCHMARK(DecodeSaveRecord)->Unit(benchmark::kMicrosecond);

void SaveToDisk(benchmark::State& state) {
    eng::log().echo = false;
    const auto dir = std::filesystem::temp_directory_path() / "tractor_bench_state";
    // Set before the store is created, so its saves go to the temporary folder.
    eng::setDataDir(dir);
    eng::engine().reset();
    auto* o = eng::engine().persistentScene().createObject("Store");
    auto* store = o->add<PlayerDataController>();
    store->playerData = typicalRecord();
    // Each pass encodes again, so this time includes the work EncodeSaveRecord measures.
    for (auto _ : state) store->Save();
    eng::engine().reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(SaveToDisk)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
