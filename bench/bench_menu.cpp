// The menu scene: how long "UIScene" takes to load (every menu and pop-up authored, the
// persistent objects already there after the first load), and one UI frame of it, the input
// pass and the draw pass, on the main menu and in the garage.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "menu/main_menu_manager.h"
#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/ui_system.h"

namespace {

void openMenuScene() {
    eng::log().echo = false;
    eng::engine().reset();
    eng::engine().contentDir = TRACTOR_SOURCE_DIR "/content";
    const auto dir = std::filesystem::temp_directory_path() / ("tractor_bench_menu_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    eng::setDataDir(dir);
    eng::engine().loadSceneNow("UIScene");
    eng::engine().frame(1.0f / 30.0f);
}

void BM_MenuSceneLoad(benchmark::State& state) {
    openMenuScene();
    for (auto _ : state) {
        std::string err;
        if (!eng::engine().loadSceneNow("UIScene", &err)) state.SkipWithError(err.c_str());
    }
    eng::engine().reset();
}
BENCHMARK(BM_MenuSceneLoad)->Unit(benchmark::kMillisecond);

/// The first load of a run: the template files are read and the persistent objects created.
void BM_MenuSceneFirstLoad(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        eng::engine().reset();
        state.ResumeTiming();
        std::string err;
        if (!eng::engine().loadSceneNow("UIScene", &err)) state.SkipWithError(err.c_str());
    }
    eng::engine().reset();
}
BENCHMARK(BM_MenuSceneFirstLoad)->Unit(benchmark::kMillisecond);

void BM_MenuUIFrame(benchmark::State& state) {
    openMenuScene();
    if (state.range(0) == 1 && MainMenuManager::Instance)
        MainMenuManager::Instance->showMenu(MainMenuManager::MenuNames::VEHICLE_MENU);
    eng::engine().frame(1.0f / 30.0f);
    eng::engine().input.setPadConnected(true);  // focus search and hit tests run as with a controller
    for (auto _ : state) {
        eng::ui().update();
        eng::ui().draw();
    }
    state.SetLabel(state.range(0) == 1 ? "garage" : "main menu");
    eng::engine().reset();
}
BENCHMARK(BM_MenuUIFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
