// BlinkImage: makes a UI image blink, visible and hidden by turns every 0.3 seconds while enabled.
#pragma once

#include "platform/core/component.h"
#include "platform/ui/image.h"

class BlinkImage : public eng::Component {
    TRACTOR_COMPONENT(BlinkImage)
public:
    eng::Image* flashingText = nullptr;

    void onEnable() override;
    /// Also when only the behaviour is switched off, so the next enable starts one routine.
    void onDisable() override;
};
