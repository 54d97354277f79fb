// AIDriver: drives the vehicle controller on its object along a WaypointRoute: it steers along
// the legs between waypoints towards the next one, keeps its cruise speed (slowing before sharp
// corners), brakes for a vehicle ahead in its lane (or about to cross it, or a trailer there) and
// stops at a traffic light that is not green.
// Disabling it lets the vehicle roll to a stop.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/vehicle/vehicle_controller.h"

namespace eng {

class WaypointRoute;

class AIDriver : public Component {
    TRACTOR_COMPONENT(AIDriver)
public:
    WaypointRoute* route = nullptr;
    float cruiseSpeed = 35.0f;     ///< km/h
    float waypointRadius = 5.0f;   ///< metres: a waypoint this close counts as reached
    float lookAhead = 6.0f;        ///< metres of the route ahead aimed at, at least (more when fast)
    float followDistance = 12.0f;  ///< metres kept to a vehicle ahead
    /// Index of the waypoint driven to.
    int currentWaypoint = 0;

    /// Follows `r` from the waypoint nearest ahead of the vehicle.
    void setRoute(WaypointRoute* r);
    VehicleController* vehicle() const { return vehicle_; }
    /// Holds the vehicle still while on.
    bool halted = false;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onFirstFrame() override;
    void onPhysicsStep() override;

protected:
    /// The input of this step (AIRacer adds its brake zone).
    virtual DrivingInput decide();

    VehicleController* vehicle_ = nullptr;

private:
    /// Metres to the nearest vehicle in the way ahead, or -1 when the way is clear.
    float blockedAhead() const;
};

}  // namespace eng
