// FinishPointMechanism: a lap trigger. The checker arms the finish line and removes its hurdle;
// the finish line's lap trigger counts a lap of the player (when armed) or of an AI racer, and
// ends the race after the last lap.
#pragma once

#include "platform/core/component.h"

class FinishPointMechanism : public eng::Component {
    TRACTOR_COMPONENT(FinishPointMechanism)
public:
    /// True for the checker that arms the finish line, false for the lap trigger.
    bool isfinishLineCorectChecker = false;
    /// Barrier removed when the checker is passed.
    eng::SceneObject* hurdle = nullptr;

    void onTriggerEnter(eng::SceneObject& other) override;
};
