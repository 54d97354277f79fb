// ControlScheme: how the player steers on a phone, chosen in the menus. Two switches: tilt
// steering (accelerometer) and the on-screen steering wheel; both off means left/right buttons.
#pragma once

#include "platform/core/reflect.h"

namespace eng {

struct ControlScheme {
    static bool tilt;
    static bool steeringWheel;
    static void reflect(StaticReflect& r);
};

}  // namespace eng
