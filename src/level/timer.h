// Timer: the level clock. It counts a timed mission's limit down (and ends the level when it
// runs out) or counts the elapsed time, and shows it as "MM : SS".
#pragma once

#include <string>

#include "platform/core/component.h"

namespace eng {
class Text;
}

class Timer : public eng::Component {
    TRACTOR_COMPONENT(Timer)
public:
    static Timer* Instance;

    eng::Text* timerLabel = nullptr;
    /// Elapsed level time, seconds.
    float time = 0.0f;
    /// The value shown: time left in a timed mission, elapsed time otherwise.
    float tempTime = 0.0f;
    /// Elapsed time when the finish checkpoint was reached (the clock runs on while the level
    /// ends), or -1 before.
    float finishTime = -1.0f;

    /// The time the level took: to the finish when it was reached, else as the clock stands.
    float levelTime() const { return finishTime >= 0.0f ? finishTime : time; }

    /// "{0:00} : {1:00}" of whole minutes and whole seconds of the minute; 125.7 -> "02 : 05".
    static std::string clockText(float seconds);

    void onCreate() override;
    void onFirstFrame() override;
    void onPhysicsStep() override;
    void onDestroy() override;

    /// Restarts the clock from the full limit (the revive).
    void resetTime();

private:
    void show();
};
