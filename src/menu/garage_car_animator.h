// GarageCarAnimator: brings a garage model onto the display. Played when the model comes on, it
// drives the model from `startOffset` behind its display spot to the spot, easing out, and lets
// the wheels (the model's children named "Wheel...") turn with the distance covered.
#pragma once

#include "platform/core/reflect.h"

class GarageCarAnimator : public eng::Component {
    TRACTOR_COMPONENT(GarageCarAnimator)
public:
    eng::vec3 displayPosition{0.0f};
    /// Where the drive starts, relative to the display spot.
    eng::vec3 startOffset{0.0f, 0.0f, -9.0f};
    float duration = 1.1f;

    void play();
    void onFrame() override;
    bool playing() const { return t_ < duration; }

private:
    float t_ = 1e9f;
};
