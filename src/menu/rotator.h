// Rotator: swings its object about its z axis between -_Angle and +_Angle degrees, as
// sin(time / _Period) (a decoration of the menus).
#pragma once

#include "platform/core/component.h"

class Rotator : public eng::Component {
    TRACTOR_COMPONENT(Rotator)
public:
    /// Swing amplitude, degrees.
    float _Angle = 0.0f;
    /// Time divisor of the swing, seconds per radian.
    float _Period = 1.0f;
    /// Accumulated game time, seconds.
    float _Time = 0.0f;

    void onFrame() override;
};
