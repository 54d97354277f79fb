// BlinkText: makes a UI text blink, visible and hidden by turns every 0.3 seconds while enabled.
#pragma once

#include "platform/core/component.h"
#include "platform/ui/text.h"

class BlinkText : public eng::Component {
    TRACTOR_COMPONENT(BlinkText)
public:
    eng::Text* flashingText = nullptr;

    void onEnable() override;
    /// Also when only the behaviour is switched off, so the next enable starts one routine.
    void onDisable() override;
};
