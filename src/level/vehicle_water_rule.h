// VehicleWaterRule: on the player vehicle's root. Driving into water (a trigger tagged "Water")
// splashes and loses the level, in every game mode.
#pragma once

#include "platform/core/component.h"

namespace eng {
class AudioSource;
}

class VehicleWaterRule : public eng::Component {
    TRACTOR_COMPONENT(VehicleWaterRule)
public:
    void onCreate() override;
    void onTriggerEnter(eng::SceneObject& other) override;

private:
    eng::AudioSource* splash_ = nullptr;
};
