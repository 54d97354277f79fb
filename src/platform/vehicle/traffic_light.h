// TrafficLight: a light on a WaypointRoute that AI drivers obey. The traffic system switches it
// green, yellow and red; drivers on `route` heading for waypoint `stopWaypoint` stop before it
// unless it is green. Lights of group 0 and group 1 alternate (the two ways of a crossing).
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace eng {

class WaypointRoute;

enum class LightState { Green, Yellow, Red };

class TrafficLight : public Component {
    TRACTOR_COMPONENT(TrafficLight)
public:
    WaypointRoute* route = nullptr;
    int stopWaypoint = 0;
    int group = 0;                     ///< 0 or 1
    SceneObject* greenLamp = nullptr;  ///< shown while green (may be empty)
    SceneObject* yellowLamp = nullptr;
    SceneObject* redLamp = nullptr;

    /// The live traffic lights, in enabling order.
    static const std::vector<TrafficLight*>& all();

    LightState state() const { return state_; }
    void setState(LightState s);
    /// True when a driver on `r` heading for waypoint `waypoint` must stop here.
    bool stops(const WaypointRoute* r, int waypoint) const;

    void onEnable() override;
    void onDisable() override;

private:
    LightState state_ = LightState::Green;
};

}  // namespace eng

TRACTOR_ENUM(eng::LightState, Green, Yellow, Red)
