/*
 * Stores the two steering switches, exposes them by name through static reflection, and registers
 * a reset that turns both off, leaving the left/right buttons.
 */
#include "platform/vehicle/control_scheme.h"

#include "platform/core/engine.h"

namespace eng {

bool ControlScheme::tilt = false;
bool ControlScheme::steeringWheel = false;
TRACTOR_STATIC_RESET(ControlScheme, [] { ControlScheme::tilt = ControlScheme::steeringWheel = false; });

void ControlScheme::reflect(StaticReflect& r) {
    r.field("tilt", &ControlScheme::tilt).field("steeringWheel", &ControlScheme::steeringWheel);
}

}  // namespace eng

using eng::ControlScheme;
TRACTOR_REGISTER_STATIC(ControlScheme);
