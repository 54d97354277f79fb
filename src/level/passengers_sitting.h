// PassengersSitting: a passenger figure that walks along its waypoints with the walk animation
// and stops at the last one. Both arrival thresholds are squared distances: a waypoint counts
// as passed within about 0.71 units (0.5) and the last one as reached within about 0.32 (0.1).
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace eng {
class Animator;
class CharacterController;
}  // namespace eng

class PassengersSitting : public eng::Component {
    TRACTOR_COMPONENT(PassengersSitting)
public:
    /// While true the figure walks; it clears it when it has arrived.
    bool canISit = false;
    eng::Animator* anim = nullptr;
    eng::CharacterController* cc = nullptr;
    /// Waypoints, walked in order.
    std::vector<eng::Transform*> tt = std::vector<eng::Transform*>(2, nullptr);
    /// From the figure to its current waypoint.
    eng::vec3 offset{0.0f};
    int counter = 0;
    /// Squared distance to the current waypoint, this frame.
    float distance = 0.0f;
    /// The last waypoint is the target.
    bool isComplete = false;

    void onFirstFrame() override;
    void onFrame() override;
};
