// IndicatorController: the race position indicator, switched off while the saved mode keeps the
// AI racers off.
#pragma once

#include "platform/core/component.h"

class IndicatorController : public eng::Component {
    TRACTOR_COMPONENT(IndicatorController)
public:
    void onFirstFrame() override;
};
