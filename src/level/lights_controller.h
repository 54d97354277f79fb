// LightsController: the brake-light group of a vehicle. The lights are on while the vehicle's
// brake input is above 0 and off when it is back at exactly 0; they switch only on those
// transitions.
#pragma once

#include <vector>

#include "platform/core/component.h"

namespace eng {
class VehicleController;
}

class LightsController : public eng::Component {
    TRACTOR_COMPONENT(LightsController)
public:
    /// The brake-light objects (authored).
    std::vector<eng::SceneObject*> Lights;
    /// Whether the lights are on now.
    bool isLightOn = false;

    void onFirstFrame() override;
    void onPhysicsStep() override;

private:
    void show(bool on);

    eng::VehicleController* vehicle_ = nullptr;  // found among the parents on the first frame
};
