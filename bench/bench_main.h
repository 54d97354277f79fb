// main() of a benchmark that runs the game's code: the game's content, quiet logs and a data
// folder of the run's own (removed after).
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace bench {

inline int runBenchmarks(int argc, char** argv, const std::string& name) {
    eng::log().echo = false;
    eng::engine().contentDir = TRACTOR_SOURCE_DIR "/content";
    const auto data = std::filesystem::temp_directory_path() / ("tractor_" + name + "_" + std::to_string(::getpid()));
    eng::setDataDir(data);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(data);
    return 0;
}

}  // namespace bench
