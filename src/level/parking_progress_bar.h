// ParkingProgressBar: the fill of the HUD's parking display. While the vehicle stands in the
// armed finish zone it fills over the 2 seconds the finish line waits before the level ends.
#pragma once

#include "platform/core/component.h"

namespace eng {
class Image;
}

class ParkingProgressBar : public eng::Component {
    TRACTOR_COMPONENT(ParkingProgressBar)
public:
    /// The image whose fill shows the progress (authored).
    eng::Image* fill = nullptr;
    /// Seconds the finish line waits (its rule's 2 s).
    static constexpr float kWait = 2.0f;

    void onEnable() override;
    void onFrame() override;
};
