// EnemySelfCreater: a spawn point that creates one computer-driven vehicle, chosen at random from
// its templates, 1 unit above the point, and sends it along its route.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace eng {
class WaypointRoute;
}

class EnemySelfCreater : public eng::Component {
    TRACTOR_COMPONENT(EnemySelfCreater)
public:
    /// Candidate vehicles; each has an AIDriver (authored).
    std::vector<eng::Template> eneyVehicle;
    /// The route the created vehicle follows (authored).
    eng::WaypointRoute* waypointsContainer = nullptr;

    void onFirstFrame() override;

    /// The vehicle created, or none.
    eng::SceneObject* created() const { return created_; }

private:
    eng::SceneObject* created_ = nullptr;
};
