// Scene loading beside its reference: loading a gameplay scene the first time in a session
// (an empty template library, as after start-up) against reading and parsing the same JSON files
// (the scene and every template it names, at any depth, as an instance or as a "template:Name"
// reference) with nlohmann-json, in the same run.
//
//   SDL_AUDIODRIVER=dummy build/release/bench/bench_scene_load
//
// Counters: load_ms (the scene load), json_ms (read and parse its files), ratio = load / json
// (goal: 2 at most), files. The terrain mesh of a ground loaded before in the process is taken
// over (that is the point of keeping it), so the first iteration is slower than the rest.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench_main.h"
#include "platform/core/engine.h"
#include "state/m_constants.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void templatesNamed(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "template" && it->is_string()) out.insert(it->get<std::string>());
            templatesNamed(*it, out);
        }
    } else if (j.is_array()) {
        for (const auto& e : j) templatesNamed(e, out);
    } else if (j.is_string()) {
        // A field that refers to a template ("template:Name") has the load build that template too.
        const std::string& s = j.get_ref<const std::string&>();
        if (s.rfind("template:", 0) == 0) out.insert(s.substr(9));
    }
}

/// The scene file and every template file it needs, at any depth.
std::vector<std::filesystem::path> filesOf(const std::string& scene) {
    const std::filesystem::path& content = eng::engine().contentDir;
    std::vector<std::filesystem::path> files{content / "scenes" / (scene + ".json")};
    std::set<std::string> seen;
    for (size_t i = 0; i < files.size(); ++i) {
        std::set<std::string> named;
        templatesNamed(nlohmann::json::parse(slurp(files[i]), nullptr, false, true), named);
        for (const std::string& t : named)
            if (seen.insert(t).second) files.push_back(content / "templates" / (t + ".json"));
    }
    return files;
}

void sceneLoad(benchmark::State& state, const char* scene) {
    const std::vector<std::filesystem::path> files = filesOf(scene);
    eng::Engine& e = eng::engine();
    double load = 0.0, parse = 0.0;
    for (auto _ : state) {
        e.reset();
        MConstants::resetToStart();
        auto t0 = Clock::now();
        std::string err;
        if (!e.loadSceneNow(scene, &err)) {
            state.SkipWithError(err.c_str());
            return;
        }
        load += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        t0 = Clock::now();
        size_t values = 0;
        for (const auto& f : files) values += nlohmann::json::parse(slurp(f), nullptr, false, true).size();
        parse += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        benchmark::DoNotOptimize(values);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["load_ms"] = load / n;
    state.counters["json_ms"] = parse / n;
    state.counters["ratio"] = parse > 0.0 ? load / parse : 0.0;
    state.counters["goal_ratio"] = 2.0;
    state.counters["files"] = static_cast<double>(files.size());
    e.reset();
}

BENCHMARK_CAPTURE(sceneLoad, City, "Offroad_City_Env_Final")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(sceneLoad, Mountain, "Summer_5_day")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(sceneLoad, Menu, "UIScene")->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) { return bench::runBenchmarks(argc, argv, "bench_load"); }
