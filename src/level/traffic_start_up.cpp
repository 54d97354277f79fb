/*
 * Starts the traffic from a coroutine launched on the first frame. After its wait the coroutine
 * looks up the traffic system and the player, and calls init() once if both exist; otherwise it
 * logs a warning and ends without trying again.
 */
#include "level/traffic_start_up.h"

#include "level/vehicle_scene_manager.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/vehicle/traffic_system.h"

void TrafficStartUp::reflect(eng::Reflect<TrafficStartUp>& r) {
    r.field("vehicleCount", &TrafficStartUp::vehicleCount)
        .field("vehiclePool", &TrafficStartUp::vehiclePool)
        .field("addDistance", &TrafficStartUp::addDistance)
        .field("removeDistance", &TrafficStartUp::removeDistance)
        .field("greenLightTime", &TrafficStartUp::greenLightTime)
        .field("yellowLightTime", &TrafficStartUp::yellowLightTime);
}
TRACTOR_REGISTER(TrafficStartUp);

void TrafficStartUp::onFirstFrame() { startRoutine(startAfterDelay()); }

eng::Routine TrafficStartUp::startAfterDelay() {
    // VehicleSceneManager fills playerPosition during its own first frame, so reading it after the
    // wait makes the order of the two components' first frames irrelevant.
    co_await eng::waitSeconds(kDelay);
    eng::TrafficSystem* traffic = object().get<eng::TrafficSystem>();
    if (!traffic) {
        eng::logWarning("TrafficStartUp on '" + object().path() + "' has no traffic system on its object");
        co_return;
    }
    eng::Transform* player = VehicleSceneManager::instance ? VehicleSceneManager::instance->playerPosition : nullptr;
    if (!player) {
        eng::logWarning("TrafficStartUp on '" + object().path() + "': no player vehicle; the traffic stays off");
        co_return;
    }
    traffic->init(player, vehicleCount, vehiclePool, addDistance, removeDistance, greenLightTime, yellowLightTime);
}
