// Graphics: what the rest of the game may ask about rendering, with or without a window:
// the screen size, the scaled render buffers, frame timings and per-frame statistics.
//
// Scaled buffers: the 3D scene renders at ceil(widthScaleFactor x screen width) by
// ceil(heightScaleFactor x screen height) pixels and is stretched to the screen; the UI
// overlay always draws at full size. With the automatic render scale on (the windowed game
// switches it on; off by default, so tests render at the scale they ask for), the scale in
// effect may sit below the one resizeBuffers asked for, down to half size, to hold the target
// frame time (1 / Time::targetFrameRate, or 30 fps without one): see auto_render_scale.h.
//
// Frame timing: the CPU time (frame start to the end of the GL submission) and the GPU time
// (GL timer queries) of recent frames, in milliseconds. captureFrameTimings() takes a snapshot
// that getLatestTimings() reads, newest first. The timer frequencies are 0 where timing is
// unsupported: headless, and the GPU one without timer queries.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/render/auto_render_scale.h"

namespace eng {

struct FrameTiming {
    double cpuFrameTime = 0.0;  ///< milliseconds
    double gpuFrameTime = 0.0;  ///< milliseconds
};

/// Counts of the last rendered frame (all cameras, shadow passes included).
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int cameras = 0;
    int visible = 0;  ///< renderables drawn by some camera
    int culled = 0;   ///< renderables left out by frustum, layer distance or draw distance
    /// Textures and GPU meshes made while drawing: none for what a scene held when it loaded
    /// (only what came later, such as objects made from templates).
    int created = 0;
};

class Graphics {
public:
    // ---- screen ----------------------------------------------------------------------------
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    /// Set by the window (headless: 1280 x 720).
    void setScreenSize(int width, int height);

    // ---- scaled buffers --------------------------------------------------------------------
    /// Renders the scene at these fractions of the screen size (each clamped to 0.1 .. 1).
    void resizeBuffers(float widthScale, float heightScale);
    /// The scale in effect (the requested one, lowered by the automatic render scale).
    float widthScaleFactor() const { return std::min(widthScale_, autoScale_ ? auto_.scale() : 1.0f); }
    float heightScaleFactor() const { return std::min(heightScale_, autoScale_ ? auto_.scale() : 1.0f); }
    int scaledWidth() const;
    int scaledHeight() const;

    // ---- automatic render scale ------------------------------------------------------------
    void setAutoScale(bool on);
    bool autoScale() const { return autoScale_; }
    /// Target frame time in milliseconds: 1000 / Time::targetFrameRate, or 1000 / 30.
    double targetFrameMs() const;

    // ---- frame timing ----------------------------------------------------------------------
    uint64_t cpuTimerFrequency() const { return cpuFrequency_; }
    uint64_t gpuTimerFrequency() const { return gpuFrequency_; }
    void captureFrameTimings();
    /// Copies up to `count` captured timings, newest first; returns how many it copied.
    uint32_t getLatestTimings(uint32_t count, FrameTiming* out) const;

    // ---- statistics ------------------------------------------------------------------------
    const RenderStats& stats() const { return stats_; }

    // ---- for the renderer -------------------------------------------------------------------
    void setTimerFrequencies(uint64_t cpu, uint64_t gpu) { cpuFrequency_ = cpu, gpuFrequency_ = gpu; }
    /// Adds the timings of a finished frame (its GPU time is known a few frames late).
    void recordFrame(const FrameTiming& t);
    /// A frame is on the screen after `realMs` of real time from its start (simulation,
    /// rendering and the swap); drives the automatic render scale.
    void frameShown(double realMs);
    void setStats(const RenderStats& s) { stats_ = s; }
    /// Back to start-up values (tests).
    void reset();

private:
    static constexpr int kHistory = 16;
    int screenWidth_ = 1280, screenHeight_ = 720;
    float widthScale_ = 1.0f, heightScale_ = 1.0f;
    bool autoScale_ = false;
    AutoRenderScale auto_;
    uint64_t cpuFrequency_ = 0, gpuFrequency_ = 0;
    FrameTiming history_[kHistory];
    int historyCount_ = 0, historyNext_ = 0;
    FrameTiming captured_[kHistory];
    int capturedCount_ = 0;
    RenderStats stats_;
};

Graphics& graphics();

}  // namespace eng
