/*
 * Passes the public renderer calls on to the GlRenderer it owns and ties that object to the
 * engine's frame loop. The engine hooks are registered once and reach the renderer through one
 * file-level pointer, set by the constructor and cleared by the destructor.
 */
#include "platform/render/renderer.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/render/gl_renderer.h"

namespace eng {

namespace {
Renderer* live = nullptr;
}  // namespace

void Renderer::installHooks() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // The hooks outlive any one renderer; they do nothing while there is none.
    engine().hooks.frameStart.push_back([] {
        if (live) live->gl_->frameStarted();
    });
    engine().hooks.render.push_back([] {
        if (live) live->renderFrame();
    });
    engine().hooks.sceneLoaded.push_back([](Scene&) {
        if (live) live->gl_->prepareScenes();
    });
}

Renderer::Renderer(Window& window) : gl_(std::make_unique<GlRenderer>(window)) {
    // The renderer built last takes over the hooks, even if an older one still exists.
    live = this;
    installHooks();
}

Renderer::~Renderer() {
    // Destroying an older renderer must not disconnect a newer one, hence the comparison.
    if (live == this) live = nullptr;
}

Renderer* Renderer::instance() { return live; }
bool Renderer::ok() const { return gl_->ok; }
const std::string& Renderer::error() const { return gl_->error; }
void Renderer::renderFrame() { gl_->renderFrame(); }

int Renderer::addOverlay(Overlay overlay) {
    // Ids come from a counter, not list positions, so removing one overlay leaves the other ids
    // valid.
    const int id = gl_->nextOverlayId++;
    gl_->overlays.emplace_back(id, std::move(overlay));
    return id;
}

void Renderer::removeOverlay(int id) {
    std::erase_if(gl_->overlays, [id](const auto& o) { return o.first == id; });
}

bool Renderer::captureImage(PixelImage& out, int superSize, std::string* error) {
    return gl_->captureImage(out, superSize, error);
}

bool Renderer::capture(const std::filesystem::path& file, int superSize, std::string* error) {
    PixelImage img;
    // A failed capture stops here, so nothing is written.
    return gl_->captureImage(img, superSize, error) && savePng(file, img, error);
}

void Renderer::requestCapture(const std::filesystem::path& file, int superSize) {
    gl_->requestCapture(file, superSize);
}

int Renderer::fittingCaptureMultiple(int wanted) const { return gl_->fittingCaptureMultiple(wanted); }

unsigned Renderer::texture(std::string_view name) { return gl_->texture(name); }

}  // namespace eng
