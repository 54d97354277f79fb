// AIRacer: an AI driver in a lap race. The level's lap trigger counts its laps; entering its
// brake zone (the race is over for it) brings it to a stop for good.
#pragma once

#include "platform/vehicle/ai_driver.h"

namespace eng {

class AIRacer : public AIDriver {
    TRACTOR_COMPONENT(AIRacer)
public:
    int lap = 0;
    float startTime = 0.0f;  ///< game time the racer started (set when first enabled)
    float endTime = 0.0f;    ///< game time it finished (the game records it)
    bool inBrakeZone = false;

    /// Stops the racer and keeps it stopped.
    void enterBrakeZone();

    void onEnable() override;

protected:
    DrivingInput decide() override;
};

}  // namespace eng
