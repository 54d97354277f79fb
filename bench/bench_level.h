// Playing an authored level in a benchmark, as the level benchmarks (frame, town, mountain) all
// do: a level loaded in its mode's scene and started with the
// autopilot, a hidden 1280 x 720 window with the renderer and the UI as the windowed game has,
// and the frame times with the most draw calls and triangles of one frame.
#pragma once

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_main.h"
#include "level/checkpoint_guidance.h"
#include "level/ready_to_go.h"
#include "platform/core/engine.h"
#include "platform/render/graphics.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_window.h"
#include "platform/vehicle/autopilot.h"
#include "platform/window/window.h"
#include "state/m_constants.h"

namespace bench {

using Clock = std::chrono::steady_clock;
inline constexpr float kFrameTime = 1.0f / 30.0f;  // game time per frame

inline double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

/// Processor time of all the process's threads so far, in milliseconds.
inline double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

/// Loads level `level` of `mode` in the mode's scene and runs its first frame.
inline bool loadLevel(MConstants::GAME_MODES mode, int level, std::string& err) {
    MConstants::CurrentGameMode = mode;
    MConstants::CurrentLevelNumber = level;
    if (!eng::engine().loadSceneNow(MConstants::sceneForMode(mode), &err)) return false;
    eng::engine().frame(kFrameTime);
    return true;
}

/// Presses START once the mission panel is up and hands the wheel to the checkpoint autopilot.
inline void startDriving() {
    for (int i = 0; i < 15; ++i) eng::engine().frame(kFrameTime);
    if (ReadyToGO* start = eng::findObjectOfType<ReadyToGO>()) start->StartGame();
    engageCheckpointAutopilot(eng::Autopilot::kDefaultSpeed);
}

/// A hidden 1280 x 720 window with the renderer and the UI; the engine, the UI and the renderer
/// are let go when it goes.
struct GameWindow {
    eng::Window window;
    std::unique_ptr<eng::Renderer> renderer;

    /// Skips the benchmark with the reason when there is no GL context or the renderer fails.
    bool open(benchmark::State& state) {
        eng::WindowOptions o;
        o.width = 1280;
        o.height = 720;
        o.vsync = false;
        o.hidden = true;
        std::string err;
        if (!window.open(o, &err)) {
            state.SkipWithError(("no GL context: " + err).c_str());
            return false;
        }
        renderer = std::make_unique<eng::Renderer>(window);
        if (!renderer->ok() || !eng::attachUI(window, *renderer)) {
            state.SkipWithError("the renderer or the UI did not start");
            return false;
        }
        return true;
    }
    ~GameWindow() {
        if (!renderer) return;
        eng::engine().reset();
        eng::detachUI();
        renderer.reset();
    }
};

/// Drawn frames: each advances the game by kFrameTime and is timed until the GL driver has
/// finished it (glFinish), as a player waits for it.
struct DrawnFrames {
    std::vector<double> ms;
    int drawCalls = 0, triangles = 0, created = 0;  // the most in one frame

    void frame() {
        const auto t0 = Clock::now();
        eng::engine().frame(kFrameTime);
        glFinish();
        ms.push_back(msSince(t0));
        drawCalls = std::max(drawCalls, eng::graphics().stats().drawCalls);
        triangles = std::max(triangles, eng::graphics().stats().triangles);
        created = std::max(created, eng::graphics().stats().created);
    }
};

}  // namespace bench
