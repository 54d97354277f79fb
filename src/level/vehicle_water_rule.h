// VehicleWaterRule: on the player vehicle's root. Driving into water (a trigger tagged "Water")
// loses the level, in every game mode.
#pragma once

#include "platform/core/component.h"

class VehicleWaterRule : public eng::Component {
    TRACTOR_COMPONENT(VehicleWaterRule)
public:
    void onTriggerEnter(eng::SceneObject& other) override;
};
