// AdTestScreen: the placement controller's test screen: the time scale buttons and the label
// that shows the time scale after "time: ".
#pragma once

#include "platform/core/reflect.h"

namespace eng {
class Text;
}

class AdTestScreen : public eng::Component {
    TRACTOR_COMPONENT(AdTestScreen)
public:
    eng::Text* timeLabel = nullptr;

    void onFrame() override;
    void TimeScaleZero();
    void TimeScaleOne();
};
