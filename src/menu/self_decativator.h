// SelfDecativator: hides its object deactiveTime seconds (game time) after each enable.
#pragma once

#include "platform/core/component.h"

class SelfDecativator : public eng::Component {
    TRACTOR_COMPONENT(SelfDecativator)
public:
    /// Seconds the object stays visible.
    float deactiveTime = 10.0f;

    void onEnable() override;
    /// The delayed step: deactivates the object.
    void Deactive();
};
