// ReadyToGO: the start sequence. The mission panel shows with the driving controls off; the
// start button releases the clock and turns the controls on. The start button has the keyboard
// and controller focus, so Enter or A starts too.
#pragma once

#include <vector>

#include "platform/core/component.h"

namespace eng {
class DrivingControls;
class Selectable;
}  // namespace eng

class ReadyToGO : public eng::Component {
    TRACTOR_COMPONENT(ReadyToGO)
public:
    /// Countdown captions, all switched off when the controls come on.
    std::vector<eng::SceneObject*> TextArray;
    /// Fade image of the start sequence.
    eng::SceneObject* blackImage = nullptr;
    /// The on-screen driving controls (the scene's single instance when left empty).
    eng::DrivingControls* drivingControls = nullptr;
    /// The mission panel with the mission text and the start button.
    eng::SceneObject* MissionInfo = nullptr;
    /// The mission panel's start button, focused while the panel shows (may be empty).
    eng::Selectable* startButton = nullptr;

    void onFirstFrame() override;

    /// The mission panel's start button.
    void StartGame();
    void readyToGo();
    void Counter();

private:
    eng::DrivingControls* controls() const;
};
