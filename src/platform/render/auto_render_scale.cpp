/*
 * Sums frame times into fixed windows and, as each one closes, moves the render scale by whole
 * steps, faster down than up.
 */
#include "platform/render/auto_render_scale.h"

#include <algorithm>
#include <cmath>

namespace eng {

void AutoRenderScale::addFrame(double frameMs, double targetMs, float ceiling) {
    // The negated tests also reject NaN, and a rejected frame does not count towards the window.
    if (!(frameMs >= 0.0) || !(targetMs > 0.0)) return;
    const float top = std::clamp(ceiling, kMinScale, 1.0f);
    scale_ = std::min(scale_, top);
    sumMs_ += frameMs;
    if (++frames_ < kWindow) return;
    const double average = sumMs_ / frames_;
    sumMs_ = 0.0;
    frames_ = 0;
    float next = scale_;
    if (average > targetMs) {
        calmWindows_ = 0;
        // With a 20 ms target, an average of 25 takes one step and 31 takes two, so 1.0 becomes
        // 0.8.
        next -= average > targetMs * 1.5 ? 2.0f * kStep : kStep;
    } else if (average < targetMs * 0.65) {
        if (++calmWindows_ >= kRaiseWindows) {
            calmWindows_ = 0;
            next += kStep;
        }
    } else {
        calmWindows_ = 0;
    }
    // Whole steps, so the scale reads 0.9, 0.8 ... and not 0.8999.
    scale_ = std::clamp(std::round(next / kStep) * kStep, kMinScale, top);
}

}  // namespace eng
