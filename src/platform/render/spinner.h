// Spinner: turns its object about its own vertical axis at a steady rate (coins, signs, fans).
// Game time, so it stops with the time scale.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace eng {

class Spinner : public Component {
    TRACTOR_COMPONENT(Spinner)
public:
    float degreesPerSecond = 120.0f;

    void onFrame() override;
};

}  // namespace eng
