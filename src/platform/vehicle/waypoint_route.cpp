/*
 * Turns waypoint indices into positions on a route that loops or ends. onCreate() settles the list
 * first, dropping null entries and falling back to child objects; the index arithmetic of the
 * other methods then runs over that list.
 */
#include "platform/vehicle/waypoint_route.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace eng {

void WaypointRoute::reflect(Reflect<WaypointRoute>& r) {
    r.field("waypoints", &WaypointRoute::waypoints).field("loop", &WaypointRoute::loop);
}
TRACTOR_REGISTER(WaypointRoute);

void WaypointRoute::onCreate() {
    std::erase(waypoints, nullptr);
    if (waypoints.empty())
        for (Transform* c : transform().children()) waypoints.push_back(&c->object());
    if (waypoints.empty()) logWarning("WaypointRoute '" + object().path() + "' has no waypoints");
}

int WaypointRoute::count() const { return static_cast<int>(waypoints.size()); }

vec3 WaypointRoute::point(int i) const {
    const int n = count();
    if (n == 0) return transform().position();
    // The second modulo brings negative indices into range: with n = 4, i = -1 gives (-1 + 4) % 4
    // = 3.
    i = loop ? ((i % n) + n) % n : std::clamp(i, 0, n - 1);
    return waypoints[i]->transform.position();
}

int WaypointRoute::next(int i) const {
    const int n = count();
    if (n == 0) return -1;
    if (i + 1 < n) return i + 1;
    return loop ? 0 : -1;
}

int WaypointRoute::nearest(vec3 p) const {
    int best = 0;
    float bestD = 0.0f;
    for (int i = 0; i < count(); ++i) {
        const float d = glm::distance(point(i), p);
        // Ties keep the lower index.
        if (i == 0 || d < bestD) best = i, bestD = d;
    }
    return best;
}

}  // namespace eng
