#include "level/vehicle_water_rule.h"

#include "level/hud_menu_manager.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "state/m_constants.h"

void VehicleWaterRule::reflect(eng::Reflect<VehicleWaterRule>&) {}
TRACTOR_REGISTER(VehicleWaterRule)

void VehicleWaterRule::onTriggerEnter(eng::SceneObject& other) {
    if (other.tag != "Water") return;
    MConstants::isPlayerWin = false;
    if (HudMenuManager::instance) HudMenuManager::instance->GameOver();
}
