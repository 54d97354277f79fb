/*
 * Keeps screen size, resolution scale and frame timings in one process-wide object. Frame times
 * take two paths: frameShown feeds the automatic scaler while that is on, and recordFrame fills a
 * ring of recent frames. Readers of getLatestTimings see new entries only after
 * captureFrameTimings has copied that ring.
 */
#include "platform/render/graphics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace eng {

Graphics& graphics() {
    static Graphics g;
    return g;
}

void Graphics::setScreenSize(int width, int height) {
    screenWidth_ = std::max(width, 1);
    screenHeight_ = std::max(height, 1);
}

void Graphics::resizeBuffers(float widthScale, float heightScale) {
    widthScale_ = std::clamp(widthScale, 0.1f, 1.0f);
    heightScale_ = std::clamp(heightScale, 0.1f, 1.0f);
}

int Graphics::scaledWidth() const {
    // Rounds up, so a factor of 0.5 on 1281 gives 641; the small subtraction stops float error
    // just above a whole number from adding a pixel.
    return std::max(1, static_cast<int>(std::ceil(widthScaleFactor() * screenWidth_ - 1e-4f)));
}
int Graphics::scaledHeight() const {
    return std::max(1, static_cast<int>(std::ceil(heightScaleFactor() * screenHeight_ - 1e-4f)));
}

void Graphics::setAutoScale(bool on) {
    if (on != autoScale_) auto_.reset();
    autoScale_ = on;
}

double Graphics::targetFrameMs() const {
    const int fps = engine().targetFrameRate;
    return 1000.0 / (fps > 0 ? fps : 30);
}

void Graphics::frameShown(double realMs) {
    if (autoScale_) auto_.addFrame(realMs, targetFrameMs(), std::max(widthScale_, heightScale_));
}

void Graphics::recordFrame(const FrameTiming& t) {
    history_[historyNext_] = t;
    historyNext_ = (historyNext_ + 1) % kHistory;
    historyCount_ = std::min(historyCount_ + 1, kHistory);
}

void Graphics::captureFrameTimings() {
    capturedCount_ = historyCount_;
    // Copies newest first. Adding kHistory keeps the index from going negative when historyNext_
    // has wrapped to 0.
    for (int i = 0; i < historyCount_; ++i) captured_[i] = history_[(historyNext_ - 1 - i + kHistory) % kHistory];
}

uint32_t Graphics::getLatestTimings(uint32_t count, FrameTiming* out) const {
    const uint32_t n = std::min(count, static_cast<uint32_t>(capturedCount_));
    for (uint32_t i = 0; i < n; ++i) out[i] = captured_[i];
    return n;
}

void Graphics::reset() { *this = Graphics(); }

}  // namespace eng
