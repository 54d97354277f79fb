// MS-NRBF encode and decode of a typical save record (5 vehicles, 3 environments): the game's own
// record through the typed layer as the game uses it, and through the bare graph reader and writer.
#include <benchmark/benchmark.h>

#include "platform/serializer/nrbf_record.h"
#include "state/player_data_serializeable.h"

namespace {

using Save = PlayerDataSerializeable;

Save typicalSave() {
    Save s;
    for (int i = 0; i < 5; ++i) {
        s.CarsList.push_back({i + 1, 1000 * i, 500, i, 50.0f + float(i), 40.0f, 30.0f, 20.0f, i > 0, false});
    }
    for (int i = 0; i < 3; ++i) s.envioronmentList.push_back({i + 1, 2000 * i, i > 0});
    return s;
}

void BM_EncodeSave(benchmark::State& state) {
    const Save save = typicalSave();
    for (auto _ : state) benchmark::DoNotOptimize(eng::nrbf::encode(save));
    state.counters["bytes"] = double(eng::nrbf::encode(save).size());
}
BENCHMARK(BM_EncodeSave);

void BM_DecodeSave(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = eng::nrbf::encode(typicalSave());
    for (auto _ : state) benchmark::DoNotOptimize(eng::nrbf::decode<Save>(bytes));
}
BENCHMARK(BM_DecodeSave);

void BM_WriteGraph(benchmark::State& state) {
    const eng::nrbf::Object graph = eng::nrbf::toObject(typicalSave());
    for (auto _ : state) benchmark::DoNotOptimize(eng::nrbf::write(graph));
}
BENCHMARK(BM_WriteGraph);

void BM_ReadGraph(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = eng::nrbf::encode(typicalSave());
    for (auto _ : state) benchmark::DoNotOptimize(eng::nrbf::read(bytes));
}
BENCHMARK(BM_ReadGraph);

}  // namespace

BENCHMARK_MAIN();
