#include "level/vehicle_water_rule.h"

#include "level/level_outcome.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"

void VehicleWaterRule::reflect(eng::Reflect<VehicleWaterRule>&) {}
TRACTOR_REGISTER(VehicleWaterRule)

void VehicleWaterRule::onTriggerEnter(eng::SceneObject& other) {
    if (other.tag == "Water") LevelOutcome::lose();
}
