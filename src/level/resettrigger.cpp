/*
 * Reveals the HUD's reset button when this vehicle part hits an object tagged Land or Water, so a
 * stuck or overturned player can ask for a reset; free mode ignores the hit.
 */
#include "level/resettrigger.h"

#include "level/hud_menu_manager.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "state/m_constants.h"

void Resettrigger::reflect(eng::Reflect<Resettrigger>&) {}
TRACTOR_REGISTER(Resettrigger);

void Resettrigger::onCollisionEnter(const eng::Collision& collision) {
    if (!collision.other || (collision.other->tag != "Land" && collision.other->tag != "Water")) return;
    if (MConstants::CurrentGameMode == MConstants::GAME_MODES::FREE) return;
    if (HudMenuManager::instance && HudMenuManager::instance->ResetBtn)
        HudMenuManager::instance->ResetBtn->setActive(true);
}
