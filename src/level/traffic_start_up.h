// TrafficStartUp: the scene component that starts the ambient traffic (the TrafficSystem on the
// same object) around the player. Two seconds of game time after its first frame it takes the
// spawned vehicle (VehicleSceneManager::playerPosition) as the player and initialises the traffic
// with its authored settings. Without a player vehicle the traffic stays off.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

class TrafficStartUp : public eng::Component {
    TRACTOR_COMPONENT(TrafficStartUp)
public:
    /// Cars kept on the road around the player.
    int vehicleCount = 6;
    /// Templates the cars are copied from; each has a VehicleController and an AIDriver.
    std::vector<eng::Template> vehiclePool;
    /// Metres: cars are added at least this far from the player.
    float addDistance = 60.0f;
    /// Metres: cars farther than this are removed.
    float removeDistance = 160.0f;
    /// Seconds a traffic light stays green.
    float greenLightTime = 10.0f;
    /// Seconds a traffic light stays yellow.
    float yellowLightTime = 3.0f;

    /// Game seconds after the first frame at which the traffic starts.
    static constexpr float kDelay = 2.0f;

    void onFirstFrame() override;

private:
    eng::Routine startAfterDelay();
};
