// MS-NRBF encode and decode of a typical save record (5 vehicles, 3 environments), through the
// typed layer as the game uses it, and through the bare graph reader and writer.
#include <benchmark/benchmark.h>

#include "platform/serializer/nrbf_record.h"

namespace {

// Copies of the game's saved records, so the benchmark needs only the serializer.
struct Car {
    std::int32_t ID = 0, UnlockPrice = 0, UpgradePrice = 0, UpgradeLevel = 0;
    float Speed = 0, Acceleration = 0, Control = 0, N2O = 0;
    bool isLocked = false, isFullyUpgraded = false;
};

struct Environment {
    std::int32_t ID = 0, UnlockPrice = 0;
    bool isLocked = false;
};

struct Save {
    std::int32_t PlayerGold = 10000, PlayerCash = 100000, Rank = 1, xpoints = 0;
    std::vector<Car> CarsList;
    std::vector<Environment> envioronmentList;
    std::int32_t CurrentSelectedVehicle = 1, LastUnlockedVehicle = 1, CurrentMode = 1, CurrentEnvironment = 1,
                 SelectedControl = 0;
    bool isSoundOn = true, isMusicOn = true, isRemoveAds = false, isPromoClicked = false;
    std::int32_t currentSelectMountainLevel = 1, currentSelectLevel = 1;
    bool isRateUSDone = false;
    std::int32_t LastUnlockedLevel = 1, LastUnlockedMountainLevel = 1;
    bool isHighQuality = false;
    float BestTime = 500000.0f;
    bool isNotFirstTime = false;
    float SensitivityValue = 0.0f;
};

auto nrbfRecord(eng::nrbf::Tag<Car>) {
    using eng::nrbf::field;
    return eng::nrbf::record("PlayerCar", field("ID", &Car::ID), field("UnlockPrice", &Car::UnlockPrice),
                             field("UpgradePrice", &Car::UpgradePrice), field("UpgradeLevel", &Car::UpgradeLevel),
                             field("Speed", &Car::Speed), field("Acceleration", &Car::Acceleration),
                             field("Control", &Car::Control), field("N2O", &Car::N2O),
                             field("isLocked", &Car::isLocked), field("isFullyUpgraded", &Car::isFullyUpgraded));
}

auto nrbfRecord(eng::nrbf::Tag<Environment>) {
    using eng::nrbf::field;
    return eng::nrbf::record("PlayerEnvironment", field("ID", &Environment::ID),
                             field("UnlockPrice", &Environment::UnlockPrice),
                             field("isLocked", &Environment::isLocked));
}

auto nrbfRecord(eng::nrbf::Tag<Save>) {
    using eng::nrbf::field;
    return eng::nrbf::record(
        "PlayerDataSerializeable", field("PlayerGold", &Save::PlayerGold), field("PlayerCash", &Save::PlayerCash),
        field("Rank", &Save::Rank), field("xpoints", &Save::xpoints), field("CarsList", &Save::CarsList),
        field("envioronmentList", &Save::envioronmentList),
        field("CurrentSelectedVehicle", &Save::CurrentSelectedVehicle),
        field("LastUnlockedVehicle", &Save::LastUnlockedVehicle), field("CurrentMode", &Save::CurrentMode),
        field("CurrentEnvironment", &Save::CurrentEnvironment), field("SelectedControl", &Save::SelectedControl),
        field("isSoundOn", &Save::isSoundOn), field("isMusicOn", &Save::isMusicOn),
        field("isRemoveAds", &Save::isRemoveAds), field("isPromoClicked", &Save::isPromoClicked),
        field("currentSelectMountainLevel", &Save::currentSelectMountainLevel),
        field("currentSelectLevel", &Save::currentSelectLevel), field("isRateUSDone", &Save::isRateUSDone),
        field("LastUnlockedLevel", &Save::LastUnlockedLevel),
        field("LastUnlockedMountainLevel", &Save::LastUnlockedMountainLevel),
        field("isHighQuality", &Save::isHighQuality), field("BestTime", &Save::BestTime),
        field("isNotFirstTime", &Save::isNotFirstTime), field("SensitivityValue", &Save::SensitivityValue));
}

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
