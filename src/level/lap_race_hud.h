// LapRaceHud: placed in a lap-race level. It shows the HUD's race read-out (the lap counter, and
// the position where the racers are in the race) with "0/N Lap" before the first crossing, and
// when the player presses START it hands the start to the level: intro cameras off and the
// racers released one after another (Level::DeActiveCameras).
#pragma once

#include "platform/core/component.h"

class LapRaceHud : public eng::Component {
    TRACTOR_COMPONENT(LapRaceHud)
public:
    void onFirstFrame() override;
    void onFrame() override;

private:
    bool started_ = false;
};
