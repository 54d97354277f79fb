/*
 * Creates one vehicle on the first frame and hands its driver the route. The steps depend on each
 * other: a template is drawn, copied into the scene, and its AIDriver looked up in the copy. A
 * failed step logs a warning naming this object and ends the work there.
 */
#include "level/enemy_self_creater.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "platform/vehicle/ai_driver.h"
#include "platform/vehicle/waypoint_route.h"

void EnemySelfCreater::reflect(eng::Reflect<EnemySelfCreater>& r) {
    r.field("eneyVehicle", &EnemySelfCreater::eneyVehicle)
        .field("waypointsContainer", &EnemySelfCreater::waypointsContainer);
}
TRACTOR_REGISTER(EnemySelfCreater);

void EnemySelfCreater::onFirstFrame() {
    if (eneyVehicle.empty()) {
        eng::logWarning("EnemySelfCreater on '" + object().path() + "': no vehicle templates; nothing is created");
        return;
    }
    const eng::Template& pick = eneyVehicle[eng::Random::range(0, static_cast<int>(eneyVehicle.size()))];
    // An empty entry can be drawn; there is no second draw, so this point then creates nothing.
    if (!pick) {
        eng::logWarning("EnemySelfCreater on '" + object().path() + "': the chosen vehicle template is empty");
        return;
    }
    // Stored before the driver is looked up, so created() returns the vehicle even when it has no
    // driver.
    created_ =
        eng::instantiate(*pick.root, transform().position() + eng::vec3(0.0f, 1.0f, 0.0f), transform().rotation());
    eng::AIDriver* driver = created_->getInChildren<eng::AIDriver>();
    if (!driver) {
        eng::logWarning("EnemySelfCreater on '" + object().path() + "': template '" + pick.name +
                        "' has no AI driver; it stands still");
        return;
    }
    // Warns without returning: setRoute is still called, with the null or empty route.
    if (!waypointsContainer || waypointsContainer->count() == 0)
        eng::logWarning("EnemySelfCreater on '" + object().path() + "': no route; the vehicle stands still");
    driver->setRoute(waypointsContainer);
}
