// FinishLineController: the armed finish line of a level. The checker trigger arms it; the
// player entering it armed stops the level and, after standing in the zone for 2 seconds,
// completes it; driving out before then undoes the wait (the level runs on, the line stays
// armed and the next entry starts the wait again). Entering it unarmed blows the vehicle up and
// loses the level. It also counts the laps of a lap race for the lap text.
#pragma once

#include "platform/core/component.h"

class FinishLineController : public eng::Component {
    TRACTOR_COMPONENT(FinishLineController)
public:
    static FinishLineController* instance;

    /// Armed: the checker was passed since the last crossing.
    bool isValidFinishLineCrossing = false;
    /// Laps completed, for the lap text.
    int currentRountLaps = 0;
    /// Finish-zone marker hidden after 2 s in the armed zone (may be empty).
    eng::SceneObject* cylinder = nullptr;
    /// Game time when the player entered the armed zone.
    float enterTime = 0.0f;

    void onCreate() override;
    void onTriggerEnter(eng::SceneObject& other) override;
    void onTriggerStay(eng::SceneObject& other) override;
    void onTriggerExit(eng::SceneObject& other) override;
    void onDestroy() override;

    /// Ends the level through the HUD (the delayed call after an explosion).
    void gameOver();
    void IncreamentRoundLaps();

private:
    bool stoppedLevel_ = false;  // an armed entry stopped the level while it was in play, and
                                 // the vehicle is still in the zone
    bool parked_ = false;        // the parking in the armed zone has completed the level
};
