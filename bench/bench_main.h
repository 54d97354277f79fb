// main() of a benchmark that runs the game's code: the game's content, quiet logs and a data
// folder of the run's own (removed after).
#pragma once

#include <benchmark/benchmark.h>
#include <sched.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace bench {

/// Pins the process to the first CPU it may use, so a figure is for one core; the CPU, or -1.
inline int pinToOneCore() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return -1;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            return sched_setaffinity(0, sizeof one, &one) == 0 ? cpu : -1;
        }
    return -1;
}

/// Runs the benchmarks registered, then unloads the scenes and removes the run's data folder.
inline int runAndRemove(int argc, char** argv, const std::filesystem::path& data) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    eng::engine().reset();
    std::filesystem::remove_all(data);
    return 0;
}

inline int runBenchmarks(int argc, char** argv, const std::string& name) {
    eng::log().echo = false;
    eng::engine().contentDir = TRACTOR_SOURCE_DIR "/content";
    const auto data = std::filesystem::temp_directory_path() / ("tractor_" + name + "_" + std::to_string(::getpid()));
    eng::setDataDir(data);
    return runAndRemove(argc, argv, data);
}

}  // namespace bench
