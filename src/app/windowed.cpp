#include <SDL.h>

#include <cstring>
#include <iostream>

#include "app/session.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/os/url_opener.h"
#include "platform/render/graphics.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_window.h"
#include "platform/window/window.h"
#include "replay/recording_file.h"
#include "replay/replay_viewer.h"

namespace {

/// Runs the frames until the window closes (or the screenshot is taken); the exit code.
int loop(const Options& opt, eng::Window& window, eng::Renderer& renderer) {
    eng::Engine& e = eng::engine();
    if (!loadStartScene(opt, true)) return 1;
    std::string err;
    if (!opt.replay.empty()) {
        e.advance(0.5);  // the menu's persistent objects (the progress store, the ads) are up
        std::string why;
        std::optional<replay::Recording> r = replay::readRecording(opt.replay, &why);
        if (!r || !replay::ReplayViewer::watch(std::move(*r), nullptr, &why)) {
            std::cerr << "tractor: the recording " << opt.replay << " cannot be played: " << why << "\n";
            return 2;
        }
    }
    int frames = 0;
    // While a replay is watched the window's input is the viewer's, and it runs the frames.
    auto viewer = [] { return replay::ReplayViewer::active(); };
    while (!window.pollEvents(viewer() ? viewer()->input() : e.input) && !e.quitRequested) {
        const float dt = window.waitForNextFrame();
        if (replay::ReplayViewer* v = viewer())
            v->displayFrame(dt);
        else
            e.frame(dt);
        if (opt.screenshot.empty() || ++frames < opt.frames) continue;
        if (!renderer.capture(opt.screenshot, 1, &err)) {
            std::cerr << "tractor: screenshot failed: " << err << "\n";
            return 1;
        }
        std::cout << "Screenshot written to " << opt.screenshot << "\n";
        break;
    }
    return 0;
}

}  // namespace

int runWindowed(const Options& opt) {
    eng::Window window;
    eng::WindowOptions wo;
    wo.gles = opt.gles;
    std::string err;
    if (!window.open(wo, &err)) {
        std::cerr << "tractor: no window (" << err << "); running headless instead\n";
        Options headless = opt;
        headless.headless = true;
        return runHeadless(headless, nullptr);
    }
    eng::Renderer renderer(window);
    if (!renderer.ok()) {
        std::cerr << "tractor: the renderer could not start: " << renderer.error() << "\n";
        return 1;
    }
    // Fewer pixels rather than fewer frames where the machine is slow (software GL).
    eng::graphics().setAutoScale(true);
    if (!eng::attachUI(window, renderer)) std::cerr << "tractor: the UI could not start; carrying on without it\n";
    eng::audio().startDevice();  // silent where there is no device
    // Addresses open in the browser or the store app; a hidden window (screenshots, tests) opens nothing.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0)
        eng::UrlOpener::setSystemOpener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
    const int code = loop(opt, window, renderer);
    eng::engine().reset();  // every behaviour's last hooks run while the window and GL still exist
    eng::detachUI();
    eng::audio().stopDevice();
    return code;
}
