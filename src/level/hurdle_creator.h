// HurdleCreator: a spawn point that creates one obstacle from its template when the level
// starts, at the point's position and rotation.
//
// While the player is far away, an obstacle that has come to rest is put to sleep: a cone
// standing across a crease of the ground otherwise rocks on its spot for the whole level and
// keeps its whole row awake (the largest single cost of town level 15's collisions). A body
// counts as at rest when it has moved less than kRestDrift between three checks a second
// apart; a bale still rolling down a slope never does. Anything that touches a sleeping body
// wakes it, as Bullet wakes any sleeping body.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace eng {
class Rigidbody;
}

class HurdleCreator : public eng::Component {
    TRACTOR_COMPONENT(HurdleCreator)
public:
    /// The obstacle's template (authored).
    eng::Template eneyVehicle;

    static constexpr float kRestFromPlayer = 40.0f;  ///< m: nearer than this, the obstacle is left alone
    static constexpr float kRestDrift = 0.05f;       ///< m per check
    static constexpr float kRestCheckEvery = 1.0f;   ///< s of game time

    void onFirstFrame() override;
    void onFrame() override;

    /// The obstacle created, or none.
    eng::SceneObject* created() const { return created_; }

private:
    struct Part {
        eng::Rigidbody* body;
        eng::vec3 lastPosition;
        int stillChecks = 0;  // checks in a row that found it within kRestDrift of the one before
    };
    void restIfFarAndStill();

    eng::SceneObject* created_ = nullptr;
    std::vector<Part> parts_;
    float sinceCheck_ = 0.0f;
};
