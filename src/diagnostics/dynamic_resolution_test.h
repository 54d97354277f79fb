// DynamicResolutionTest: a diagnostic overlay for the engine's scaled rendering. Its text shows
// the requested render scale, the resulting render resolution, the scale in effect and the latest
// measured GPU and CPU frame times (milliseconds); two buttons step the scale down or up by 0.1
// between 0.5 and 1. The measured times are shown, never acted upon: while the overlay is up the
// engine's automatic render scale is off, so the scale changes only when a button is pressed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/graphics.h"

namespace eng {
class Text;
}

class DynamicResolutionTest : public eng::Component {
    TRACTOR_COMPONENT(DynamicResolutionTest)
public:
    eng::Text* screenText = nullptr;
    /// Buffer for the timing capture (the first kNumFrameTimings entries are filled).
    std::vector<eng::FrameTiming> frameTimings = std::vector<eng::FrameTiming>(3);
    float maxResolutionWidthScale = 1.0f;
    float maxResolutionHeightScale = 1.0f;
    float minResolutionWidthScale = 0.5f;
    float minResolutionHeightScale = 0.5f;
    float scaleWidthIncrement = 0.1f;
    float scaleHeightIncrement = 0.1f;
    /// Requested scale.
    float m_widthScale = 1.0f;
    float m_heightScale = 1.0f;
    /// Frames seen by the timing step.
    uint32_t m_frameCount = 0;
    static constexpr uint32_t kNumFrameTimings = 2;
    /// Latest frame times, milliseconds.
    double m_gpuFrameTime = 0.0;
    double m_cpuFrameTime = 0.0;
    /// Scale before the last button step.
    float oldWidthScale = 1.0f;
    float oldHeightScale = 1.0f;
    /// Cleared when frame timing is unsupported; only shown.
    bool SystemEnabled = true;

    void onEnable() override;
    void onDisable() override;
    void onFirstFrame() override;
    void onFrame() override;

    /// One step up (button).
    void Incrementt();
    /// One step down (button).
    void Decrement();
    /// Samples the frame timings (from the third frame on).
    void DetermineResolution();

private:
    std::string resolutionText() const;
    std::string enabledText() const;
    bool autoScaleWas_ = false;
};
