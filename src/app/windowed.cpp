#include <iostream>

#include "app/session.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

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
    eng::Engine& e = eng::engine();
    if (!e.loadSceneNow(opt.scene, &err)) {
        std::cerr << "tractor: " << err << "\n";
        return 1;
    }
    eng::logInfo("Loaded scene " + opt.scene);
    int frames = 0;
    while (!window.pollEvents(e.input)) {
        e.frame(window.waitForNextFrame());
        if (!opt.screenshot.empty() && ++frames >= opt.frames) {
            if (!renderer.capture(opt.screenshot, 1, &err)) {
                std::cerr << "tractor: screenshot failed: " << err << "\n";
                return 1;
            }
            std::cout << "Screenshot written to " << opt.screenshot << "\n";
            break;
        }
    }
    e.reset();  // run every behaviour's last hooks while the window and GL still exist
    return 0;
}
