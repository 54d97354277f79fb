// The frame of the GL renderer: scaled scene buffer, presenting, overlays, captures, timing.
#include "platform/render/gl_renderer.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/render/quality.h"
#include "platform/window/window.h"

namespace eng {

namespace {
constexpr uint64_t kNanosecondsPerSecond = 1000000000ull;
}

GlRenderer::GlRenderer(Window& window) : window_(window) {
    if (!window.isOpen()) {
        error = "the renderer needs an open window";
        return;
    }
    takeScreenSize();
    ok = init();
    if (!ok) {
        logError("renderer: " + error);
        return;
    }
    timerQueries_ = gles_ ? epoxy_has_gl_extension("GL_EXT_disjoint_timer_query") : true;  // core in GL 3.3
    if (timerQueries_)
        for (TimerSlot& t : timers_) glGenQueries(1, &t.query);
    graphics().setTimerFrequencies(kNanosecondsPerSecond, timerQueries_ ? kNanosecondsPerSecond : 0);
}

GlRenderer::~GlRenderer() {
    // Deleting GL objects needs a live context, so the release is skipped once the window is
    // closed.
    if (window_.isOpen()) releaseAll();
    graphics().setTimerFrequencies(0, 0);
}

void GlRenderer::takeScreenSize() {
    const auto d = window_.drawableSize();
    graphics().setScreenSize(d.x, d.y);
}

void GlRenderer::frameStarted() {
    takeScreenSize();  // the window may have been resized: the frame's layout uses the new size
    frameStart_ = std::chrono::steady_clock::now();
    frameStartSeen_ = true;
}

// ---- timing --------------------------------------------------------------------------------

void GlRenderer::beginTiming() {
    if (!frameStartSeen_) frameStart_ = std::chrono::steady_clock::now();
    frameStartSeen_ = false;
    readTimings(false);
    // The four slots form a ring, and the one about to be reused is also the oldest. Its result
    // must be collected first, since starting the query again would discard it.
    TimerSlot& slot = timers_[timerNext_];
    if (slot.pending) readTimings(true);  // the oldest query is still out: wait for it
    timing_ = timerQueries_;
    if (timing_) glBeginQuery(GL_TIME_ELAPSED_EXT, slot.query);
}

void GlRenderer::endTiming() {
    TimerSlot& slot = timers_[timerNext_];
    // Taken before the buffer swap, so waiting for the display is not counted. The value stays in
    // the slot until the GPU time of the same frame arrives, and both are recorded together.
    slot.cpuMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart_).count();
    if (!timing_) {
        graphics().recordFrame({slot.cpuMs, 0.0});
        return;
    }
    glEndQuery(GL_TIME_ELAPSED_EXT);
    slot.pending = true;
    timerNext_ = (timerNext_ + 1) % 4;
}

void GlRenderer::readTimings(bool wait) {
    if (!timerQueries_) return;
    if (gles_) {
        GLint disjoint = 0;
        // Reading this flag also resets it, so one clock jump discards the pending results once.
        glGetIntegerv(GL_GPU_DISJOINT_EXT, &disjoint);
        if (disjoint) {  // the GPU clock jumped: the pending results mean nothing
            // The affected frames drop out of the history altogether, their CPU times included.
            for (TimerSlot& t : timers_)
                if (t.pending) {
                    GLuint64 ignored = 0;
                    glGetQueryObjectui64vEXT(t.query, GL_QUERY_RESULT, &ignored);
                    t.pending = false;
                }
            return;
        }
    }
    // Oldest first, so the history stays in frame order.
    for (int k = 0; k < 4; ++k) {
        // With timerNext_ at 2 the order is 2, 3, 0, 1.
        TimerSlot& t = timers_[(timerNext_ + k) % 4];
        if (!t.pending) continue;
        GLuint available = 0;
        glGetQueryObjectuiv(t.query, GL_QUERY_RESULT_AVAILABLE, &available);
        // Stopping at the first unfinished query keeps a later frame from being recorded ahead of
        // it. With wait set there is no stop: fetching the result blocks, and every pending slot
        // is drained.
        if (!available && !wait) break;
        GLuint64 ns = 0;
        if (gles_)
            glGetQueryObjectui64vEXT(t.query, GL_QUERY_RESULT, &ns);
        else
            glGetQueryObjectui64v(t.query, GL_QUERY_RESULT, &ns);
        t.pending = false;
        graphics().recordFrame({t.cpuMs, static_cast<double>(ns) / 1.0e6});
    }
}

// ---- frame ---------------------------------------------------------------------------------

void GlRenderer::renderFrame() {
    ++frame_;
    beginTiming();
    stats_ = {};
    const auto screen = window_.drawableSize();
    graphics().setScreenSize(screen.x, screen.y);
    if (ok) {
        applyTextureFiltering();
        const int w = graphics().scaledWidth(), h = graphics().scaledHeight();
        if (w != drawnWidth_ || h != drawnHeight_) Quality::adoptBufferSettings();
        drawnWidth_ = w, drawnHeight_ = h;
        // At full size without multisampling the scene draws straight into the window: a
        // buffer of its own would cost a copy of every pixel (a sixth of a software-rendered
        // frame) and its memory.
        if (windowDepth_ && w == screen.x && h == screen.y && samplesFor(Quality::buffers().msaa) == 0) {
            freeTarget(scene_);
            Target window;
            window.width = w, window.height = h;
            renderCameras(window);
        } else if (ensureTarget(scene_, w, h, Quality::buffers().msaa)) {
            renderCameras(scene_);
            present(scene_);
        }
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    drawOverlays({screen.x, screen.y, 1.0f, false});
    const RenderStats frameStats = stats_;
    std::vector<PendingCapture> captures;
    captures.swap(captures_);
    for (const PendingCapture& c : captures) {
        PixelImage img;
        std::string err;
        if (captureImage(img, c.superSize, &err) && savePng(c.file, img, &err))
            logInfo("screenshot " + c.file.string() + " (" + std::to_string(img.width) + " x " +
                    std::to_string(img.height) + ")");
        else
            logError("screenshot " + c.file.string() + " failed: " + err);
    }
    stats_ = frameStats;
    endTiming();
    graphics().setStats(stats_);
    if (frame_ % 120 == 0) purgeUnused();
    window_.swap();
    graphics().frameShown(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart_).count());
}

// Reads the resolved image, because a multisampled buffer cannot be stretched by a blit. A 960 x
// 540 scene in a 1920 x 1080 window is filtered linearly; equal sizes are copied pixel for pixel.
void GlRenderer::present(const Target& scene) {
    const auto screen = window_.drawableSize();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene.resolveFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool same = scene.width == screen.x && scene.height == screen.y;
    glBlitFramebuffer(0, 0, scene.width, scene.height, 0, 0, screen.x, screen.y, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws into whichever framebuffer the caller has bound. The GL state is reset once before the
// list, not between entries, so each overlay inherits what the one before it left behind.
void GlRenderer::drawOverlays(const OverlayTarget& target) {
    glViewport(0, 0, target.width, target.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glUseProgram(0);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
    // A copy: an overlay may add or remove overlays while drawing.
    const auto list = overlays;
    for (const auto& [id, fn] : list) fn(target);
}

// Renders the scene anew at superSize times the window size and reads it back. The picture is
// filled in before the last GL error check, so its contents must not be relied on when this
// returns false.
bool GlRenderer::captureImage(PixelImage& out, int superSize, std::string* err) {
    auto fail = [&](const std::string& why) {
        if (err) *err = why;
        return false;
    };
    if (!ok) return fail("renderer not available: " + error);
    if (superSize < 1 || superSize > 8) return fail("capture multiple " + std::to_string(superSize) + " outside 1..8");
    const auto screen = window_.drawableSize();
    const int w = screen.x * superSize, h = screen.y * superSize;
    // A scene buffer of the picture's size serves as it is: every frame clears and redraws it,
    // and a second full-size buffer was the largest part of a screenshot's memory. Otherwise a
    // buffer of its own, freed afterwards. Supersampled captures are their own anti-aliasing (and
    // a multisampled 4x buffer is huge).
    const bool sceneSized = superSize == 1 && scene_.fbo && scene_.width == w && scene_.height == h;
    Target& target = sceneSized ? scene_ : capture_;
    if (!sceneSized && !ensureTarget(capture_, w, h, superSize > 1 ? 0 : Quality::buffers().msaa)) return fail(error);
    const RenderStats frameStats = stats_;
    renderCameras(target);
    glBindFramebuffer(GL_FRAMEBUFFER, target.resolveFbo);
    drawOverlays({w, h, static_cast<float>(superSize), true});
    // Bound again because an overlay may have switched framebuffers, and glReadPixels reads from
    // the bound one.
    glBindFramebuffer(GL_FRAMEBUFFER, target.resolveFbo);
    out.width = w;
    out.height = h;
    // Widening before the multiplication keeps large captures from overflowing int.
    out.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    stats_ = frameStats;
    // GL rows run bottom to top; images top to bottom. Alpha is opaque in a screenshot.
    const size_t row = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from the outside in; with an odd height the middle row stays put, so height 5
    // swaps 0 with 4 and 1 with 3.
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* a = &out.rgba[static_cast<size_t>(y) * row];
        uint8_t* b = &out.rgba[static_cast<size_t>(h - 1 - y) * row];
        std::copy(a, a + row, tmp.data());
        std::copy(b, b + row, a);
        std::copy(tmp.data(), tmp.data() + row, b);
    }
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    freeTarget(capture_);
    const GLenum glError = glGetError();
    if (glError != GL_NO_ERROR) return fail("GL error " + std::to_string(glError) + " while capturing");
    return true;
}

// Only queues the request; the file is written when renderFrame next reaches its capture step.
void GlRenderer::requestCapture(const std::filesystem::path& file, int superSize) {
    captures_.push_back({file, superSize});
}

// Finds the largest multiple up to the wanted one whose longer side fits maxSize_: with a limit of
// 8192 and a 1920 wide window, 8 becomes 4. The 1 in the max prevents a division by zero for an
// empty window, and the result is never below 1.
int GlRenderer::fittingCaptureMultiple(int wanted) const {
    const auto screen = window_.drawableSize();
    const int side = std::max({screen.x, screen.y, 1});
    return std::clamp(std::min(wanted, static_cast<int>(maxSize_) / side), 1, 8);
}

unsigned GlRenderer::texture(std::string_view name) {
    // Render targets are searched first, so a camera's target hides a texture of the same name.
    // This lookup works even when the renderer failed to start.
    if (auto it = renderTargets_.find(name); it != renderTargets_.end()) return it->second.resolveColor;
    if (!ok) return 0;
    const GLuint id = textureFor(std::string(name));
    // The shared white texture is reported as 0, so callers can tell it from a texture of their
    // own.
    return id == white_ ? 0 : id;
}

}  // namespace eng
