// Renderer: the OpenGL renderer. Created once the window is open (its GL context current); it
// joins engine().hooks.render and from then on draws every frame: all enabled cameras of the
// active and persistent scenes (render-target cameras first, then screen cameras, each by
// depth), the scene's sky, shadows at quality levels that have them, then the overlay
// callbacks (the UI), pending captures, and swaps the window.
//
// Per camera, renderables are culled by culling mask, layer distance, draw distance and view
// frustum, then grouped by mesh and material: equal pairs become one instanced draw call.
// Opaque surfaces draw first, then translucent ones (water, strips, particles) back to front.
//
// Headless there is no Renderer: components are plain data and graphics() answers with the
// headless values.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/texture.h"

namespace eng {

class Window;
class GlRenderer;

/// The framebuffer an overlay draws into: its size in pixels and its scale to the screen (4
/// during a 4x capture, so UI laid out in screen pixels is multiplied by it).
struct OverlayTarget {
    int width = 0;
    int height = 0;
    float scale = 1.0f;
    bool capture = false;  ///< drawing into a screenshot rather than the screen
};

class Renderer {
public:
    using Overlay = std::function<void(const OverlayTarget&)>;

    /// Needs `window` open; builds shaders and buffers. Check ok() (a failure is logged).
    explicit Renderer(Window& window);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// The live renderer, or nullptr (headless).
    static Renderer* instance();
    bool ok() const;
    const std::string& error() const;

    /// Draws a whole frame to the window and swaps (the render hook calls this).
    void renderFrame();

    /// Adds a callback that draws after the 3D scene, before captures and the swap; returns an
    /// id for removeOverlay. Overlays draw in the order added.
    int addOverlay(Overlay overlay);
    void removeOverlay(int id);

    /// Renders the current scenes now at `superSize` times the screen resolution (overlays
    /// included) into `out`; false with a message when it cannot.
    bool captureImage(PixelImage& out, int superSize = 1, std::string* error = nullptr);
    /// The same, written to a PNG file.
    bool capture(const std::filesystem::path& file, int superSize = 1, std::string* error = nullptr);
    /// Captures at the end of this frame's rendering (behaviours call this from their hooks);
    /// the result is logged.
    void requestCapture(const std::filesystem::path& file, int superSize = 1);
    /// The largest capture multiple up to `wanted` whose image fits the GL limit on framebuffer
    /// size at the present screen size (at least 1).
    int fittingCaptureMultiple(int wanted) const;

    /// GL texture name of a named texture (see texture.h) or of a camera render target
    /// (Camera::targetTexture), for the UI to draw; 0 when there is none (a render target exists
    /// from its camera's first frame). Render targets are stored bottom row first, as GL does:
    /// draw them with v running from 1 at the top to 0 at the bottom.
    unsigned texture(std::string_view name);

private:
    static void installHooks();
    std::unique_ptr<GlRenderer> gl_;
};

}  // namespace eng
