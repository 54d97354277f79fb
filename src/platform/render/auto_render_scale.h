// AutoRenderScale: picks the scene's render scale from the measured frame times, so a slow
// machine holds its target frame time with fewer pixels instead of dropping frames. Frames are
// looked at in windows of kWindow; when a window's average is over the target, the scale goes
// down a step (two when over by half), to kMinScale at the lowest; after kRaiseWindows windows
// in a row under 65% of the target it goes up a step, to the scale asked for at the highest.
// The gap between the two thresholds is wider than what one step changes in pixel cost (at
// most 44%, from 0.5 to 0.6), so the scale settles instead of swinging.
#pragma once

namespace eng {

class AutoRenderScale {
public:
    static constexpr float kMinScale = 0.5f;
    static constexpr float kStep = 0.1f;
    static constexpr int kWindow = 15;       ///< frames per judgement (half a second at 30 fps)
    static constexpr int kRaiseWindows = 4;  ///< calm windows before a step up

    /// Adds a frame that took `frameMs` of real time against a target of `targetMs`; the scale
    /// stays at or below `ceiling` (the scale asked for), so its steps start from what is shown.
    void addFrame(double frameMs, double targetMs, float ceiling = 1.0f);
    /// The scale to render at, kMinScale .. 1.
    float scale() const { return scale_; }
    void reset() { *this = AutoRenderScale(); }

private:
    float scale_ = 1.0f;
    double sumMs_ = 0.0;
    int frames_ = 0;
    int calmWindows_ = 0;
};

}  // namespace eng
