/*
 * Steps the engine's render scale by hand and reports what comes of it. The button steps only
 * change the requested scale and remember the previous one; the next onFrame() sees the
 * difference, hands the request to the graphics object, samples the timings and rewrites the text.
 * Enabling and disabling bracket this by suspending the automatic scale and putting its setting
 * back.
 */
#include "diagnostics/dynamic_resolution_test.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/ui/text.h"

namespace {

// Text beyond 255 characters is cut off, not overrun. The arguments go through C varargs, so each
// must match its specifier: a std::string cannot be passed directly, and a float arrives as a
// double.
std::string format(const char* fmt, auto... args) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

/// A scale as a log line writes it: "0.9", "0.5".
std::string scaleText(float v) { return format("%g", static_cast<double>(v)); }

}  // namespace

void DynamicResolutionTest::reflect(eng::Reflect<DynamicResolutionTest>& r) {
    using D = DynamicResolutionTest;
    r.field("screenText", &D::screenText)
        .field("maxResolutionWidthScale", &D::maxResolutionWidthScale)
        .field("maxResolutionHeightScale", &D::maxResolutionHeightScale)
        .field("minResolutionWidthScale", &D::minResolutionWidthScale)
        .field("minResolutionHeightScale", &D::minResolutionHeightScale)
        .field("scaleWidthIncrement", &D::scaleWidthIncrement)
        .field("scaleHeightIncrement", &D::scaleHeightIncrement)
        .field("m_widthScale", &D::m_widthScale)
        .field("m_heightScale", &D::m_heightScale)
        .field("m_frameCount", &D::m_frameCount)
        .field("m_gpuFrameTime", &D::m_gpuFrameTime)
        .field("m_cpuFrameTime", &D::m_cpuFrameTime)
        .field("oldWidthScale", &D::oldWidthScale)
        .field("oldHeightScale", &D::oldHeightScale)
        .field("SystemEnabled", &D::SystemEnabled);
    r.op("Incrementt", &D::Incrementt)
        .op("Decrement", &D::Decrement)
        .op("DetermineResolution", &D::DetermineResolution);
}
TRACTOR_REGISTER(DynamicResolutionTest);

// Uses the scale factors in effect, not the requested ones, and rounds up: a factor of 0.5 on a
// width of 1365 gives 682.5, shown as 683.
std::string DynamicResolutionTest::resolutionText() const {
    const eng::Graphics& g = eng::graphics();
    const int w = static_cast<int>(std::ceil(g.widthScaleFactor() * static_cast<float>(g.screenWidth())));
    const int h = static_cast<int>(std::ceil(g.heightScaleFactor() * static_cast<float>(g.screenHeight())));
    return format("Resolution: %dx%d\n", w, h);
}

std::string DynamicResolutionTest::enabledText() const {
    return std::string(" SystemEnabled ") + (SystemEnabled ? "True" : "False");
}

// The setting has to be read before it is switched off, since onDisable() restores this value; a
// player who had automatic scaling off keeps it off.
void DynamicResolutionTest::onEnable() {
    autoScaleWas_ = eng::graphics().autoScale();
    eng::graphics().setAutoScale(false);
}

void DynamicResolutionTest::onDisable() { eng::graphics().setAutoScale(autoScaleWas_); }

// No timings have been sampled yet, so this first text leaves out the scale factors and frame
// times that onFrame() adds.
void DynamicResolutionTest::onFirstFrame() {
    const eng::Graphics& g = eng::graphics();
    if (g.cpuTimerFrequency() == 0 || g.gpuTimerFrequency() == 0) SystemEnabled = false;
    if (screenText)
        screenText->text = format("Scale: %.3fx%.3f\n", m_widthScale, m_heightScale) + resolutionText() + enabledText();
}

void DynamicResolutionTest::onFrame() {
    eng::Graphics& g = eng::graphics();
    // A step from 0.8 to 0.9 leaves the old value at 0.8, so the pair differs and the new scale is
    // requested. A step already held at its limit makes both equal and requests nothing.
    if (m_widthScale != oldWidthScale || m_heightScale != oldHeightScale) g.resizeBuffers(m_widthScale, m_heightScale);
    DetermineResolution();
    // Without a text object the scale is still applied and the timings still sampled; only the
    // display is skipped.
    if (!screenText) return;
    screenText->text = format("Scale: %.3fx%.3f\n", m_widthScale, m_heightScale) + resolutionText() +
                       format("ScaleFactor: %.3fx%.3f\nGPU: %.3f CPU: %.3f", g.widthScaleFactor(),
                              g.heightScaleFactor(), m_gpuFrameTime, m_cpuFrameTime) +
                       enabledText();
}

void DynamicResolutionTest::DetermineResolution() {
    ++m_frameCount;
    // With kNumFrameTimings at 2, frames 1 and 2 only count and frame 3 is the first to capture.
    if (m_frameCount <= kNumFrameTimings) return;
    eng::Graphics& g = eng::graphics();
    g.captureFrameTimings();
    // An authored buffer shorter than the request is filled only as far as it goes.
    const uint32_t want = std::min<uint32_t>(kNumFrameTimings, static_cast<uint32_t>(frameTimings.size()));
    // An empty buffer makes want 0, and the graphics object is then not asked at all.
    const uint32_t got = want ? g.getLatestTimings(want, frameTimings.data()) : 0;
    // Two timings are required although only entry 0 is read below; on a skipped frame the
    // previous times stay on display.
    if (got <= 1) {
        eng::logInfo(format("Skipping frame %u, didn't get enough frame timings.", m_frameCount));
        return;
    }
    m_gpuFrameTime = frameTimings[0].gpuFrameTime;
    m_cpuFrameTime = frameTimings[0].cpuFrameTime;
}

// The old scales are saved first, because onFrame() detects a step by comparing them with the new
// ones. Width and height are clamped separately: 0.95 plus 0.1 becomes 1, not 1.05. The log line
// gives the height scale only.
void DynamicResolutionTest::Incrementt() {
    oldWidthScale = m_widthScale;
    oldHeightScale = m_heightScale;
    m_heightScale = std::min(maxResolutionHeightScale, m_heightScale + scaleHeightIncrement);
    m_widthScale = std::min(maxResolutionWidthScale, m_widthScale + scaleWidthIncrement);
    eng::logInfo("Increment" + scaleText(m_heightScale));
}

// Mirrors Incrementt() with the lower limits: 0.55 minus 0.1 is held at 0.5.
void DynamicResolutionTest::Decrement() {
    oldWidthScale = m_widthScale;
    oldHeightScale = m_heightScale;
    m_heightScale = std::max(minResolutionHeightScale, m_heightScale - scaleHeightIncrement);
    m_widthScale = std::max(minResolutionWidthScale, m_widthScale - scaleWidthIncrement);
    eng::logInfo("Decrement" + scaleText(m_heightScale));
}
