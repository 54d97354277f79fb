// Peak memory of the game itself beside its budget: the tractor executable is started on level 1
// of the town, in a window (under SDL_VIDEODRIVER=offscreen or a display) and headless, runs
// 300 frames of the level (the window writes a screenshot then) and exits; the peak resident
// size comes from the kernel's accounting of the finished child.
//
//   SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy build/release/bench/bench_memory
//
// Counters: peak_mib against budget_mib (200).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

/// Runs the game with `args`; its peak resident size in MiB, or a negative number on failure.
double peakOf(std::vector<std::string> args) {
    const std::string exe = TRACTOR_BINARY_DIR "/src/app/tractor";
    args.insert(args.begin(), exe);
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (!::freopen("/dev/null", "w", stdout) || !::freopen("/dev/null", "w", stderr)) ::_exit(126);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    if (pid < 0) return -1.0;
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB on Linux
}

void townLevelOne(benchmark::State& state, bool windowed) {
    const auto dir = std::filesystem::temp_directory_path() / ("tractor_bench_memory_" + std::to_string(::getpid()));
    double peak = 0.0;
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        std::vector<std::string> args{"--data-dir", dir.string(), "--scene", "Offroad_City_Env_Final"};
        if (windowed) {
            args.insert(args.end(), {"--frames", "300", "--screenshot", (dir / "shot.png").string()});
        } else {
            std::filesystem::create_directories(dir);
            const auto script = dir / "frames.txt";
            FILE* f = std::fopen(script.c_str(), "w");
            if (f) {
                std::fputs("frames 300\n", f);
                std::fclose(f);
            }
            args.insert(args.end(), {"--headless", "--exec", script.string()});
        }
        peak = peakOf(args);
        if (peak < 0.0) {
            state.SkipWithError("the game did not run to its end (is there a display or SDL_VIDEODRIVER=offscreen?)");
            break;
        }
    }
    state.counters["peak_mib"] = peak;
    state.counters["budget_mib"] = 200.0;
    std::filesystem::remove_all(dir);
}
BENCHMARK_CAPTURE(townLevelOne, windowed, true)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(townLevelOne, headless, false)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
