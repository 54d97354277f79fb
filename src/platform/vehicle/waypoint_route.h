// WaypointRoute: an ordered list of waypoint objects that AI drivers follow. Without authored
// waypoints the route takes its own object's children, in order.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace eng {

class WaypointRoute : public Component {
    TRACTOR_COMPONENT(WaypointRoute)
public:
    std::vector<SceneObject*> waypoints;
    bool loop = true;  ///< after the last waypoint comes the first

    int count() const;
    /// World position of waypoint `i` (wrapped on a looping route, clamped otherwise).
    vec3 point(int i) const;
    /// The waypoint after `i`, or -1 at the end of an open route.
    int next(int i) const;
    /// The waypoint nearest to `p`.
    int nearest(vec3 p) const;

    void onCreate() override;
};

}  // namespace eng
