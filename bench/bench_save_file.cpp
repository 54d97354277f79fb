// The atomic save beside its reference: PlayerDataController::Save() (encode the record, write a
// temporary file, flush it to disk, rename it over the save, flush the folder) against a raw
// write + fsync + rename of the same bytes, timed in turn in the same iterations.
//
//   build/release/bench/bench_save_file
//
// Counters: save_us, raw_us, ratio = save / raw (goal: 1.5 at most), bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/template_library.h"
#include "platform/serializer/nrbf_record.h"
#include "state/player_data_controller.h"

namespace {

using Clock = std::chrono::steady_clock;

/// What a plain program would do to replace a file with these bytes.
bool rawReplace(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    const std::string tmp = path.string() + ".raw";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
    ::close(fd);
    return ok && ::rename(tmp.c_str(), path.c_str()) == 0;
}

void atomicSave(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("tractor_bench_save_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    eng::setDataDir(dir);
    eng::engine().reset();
    std::string err;
    eng::SceneObject* tpl = eng::engine().templates().get("PlayerData", err);
    if (!tpl) {
        state.SkipWithError(err.c_str());
        return;
    }
    eng::instantiate(*tpl, eng::vec3(0.0f), eng::kIdentity, nullptr);
    PlayerDataController* store = PlayerDataController::Instance;
    if (!store) {
        state.SkipWithError("no progress store");
        return;
    }
    const std::vector<std::uint8_t> bytes = eng::nrbf::encode(store->playerData);
    const std::filesystem::path rawFile = dir / "raw.Gd";
    double save = 0.0, raw = 0.0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        store->Save();
        save += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        t0 = Clock::now();
        if (!rawReplace(rawFile, bytes)) {
            state.SkipWithError("raw write failed");
            break;
        }
        raw += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["save_us"] = save / n;
    state.counters["raw_us"] = raw / n;
    state.counters["ratio"] = raw > 0.0 ? save / raw : 0.0;
    state.counters["goal_ratio"] = 1.5;
    state.counters["bytes"] = static_cast<double>(bytes.size());
    eng::engine().reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(atomicSave)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    eng::log().echo = false;
    eng::engine().contentDir = TRACTOR_SOURCE_DIR "/content";
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
