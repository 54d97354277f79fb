#include "platform/render/headless_capture.h"

#include "platform/core/engine.h"
#include "platform/render/renderer.h"
#include "platform/window/window.h"

namespace eng {

bool captureScreen(const std::filesystem::path& file, int width, int height, const CaptureOverlays& overlays,
                   std::string* error) {
    if (Renderer* live = Renderer::instance()) return live->capture(file, 1, error);
    Window window;
    WindowOptions options;
    options.hidden = true;
    options.vsync = false;
    options.width = width;
    options.height = height;
    std::string why;
    if (!window.open(options, &why)) {
        if (error) *error = "no window (" + why + ")";
        return false;
    }
    Renderer renderer(window);
    if (!renderer.ok()) {
        if (error) *error = "the renderer could not start: " + renderer.error();
        return false;
    }
    const bool attached = overlays.attach && overlays.attach(window, renderer);
    // Lays the UI out for this window; no game time passes. A replay's frames are its own: while
    // the tape plays, the scene is only drawn.
    if (engine().tape.playing())
        engine().present();
    else
        engine().frame(0.0f);
    const bool captured = renderer.capture(file, 1, error);
    if (attached && overlays.detach) overlays.detach();
    return captured;
}

}  // namespace eng
