// TrafficSystem: ambient traffic around the player. Once initialised it keeps up to
// `vehicleCount` AI cars (copies of the pool's templates, each with a VehicleController and an
// AIDriver) on the authored routes: a car is added at a waypoint ahead of the player between
// addDistance and removeDistance away and removed once it is farther than removeDistance behind.
// It also cycles the scene's traffic lights: group 0 green, yellow, then group 1 green, yellow.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace eng {

class AIDriver;
class Transform;
class WaypointRoute;

class TrafficSystem : public Component {
    TRACTOR_COMPONENT(TrafficSystem)
public:
    std::vector<WaypointRoute*> routes;  ///< authored; empty = every route of the scene
    float spawnHeight = 0.5f;            ///< metres above the waypoint a car is placed at

    /// Starts the traffic around `player` (replacing any earlier set-up). Distances in metres,
    /// light times in seconds.
    void init(Transform* player, int vehicleCount, std::vector<Template> pool, float addDistance, float removeDistance,
              float greenTime, float yellowTime);
    bool running() const { return player_ != nullptr; }
    /// Cars on the road now (a car destroyed elsewhere drops out at the next pass).
    const std::vector<AIDriver*>& cars() const { return cars_; }

    void onPhysicsStep() override;
    void onDisable() override;

private:
    void cycleLights();
    void removeFar();
    void addNear();

    Transform* player_ = nullptr;
    int vehicleCount_ = 0;
    std::vector<Template> pool_;
    float addDistance_ = 0.0f, removeDistance_ = 0.0f;
    float greenTime_ = 10.0f, yellowTime_ = 3.0f;
    double lightClock_ = 0.0;
    std::vector<AIDriver*> cars_;
    int spawnCooldown_ = 0;
};

}  // namespace eng
