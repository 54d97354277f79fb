/*
 * Fills the panel each time it is enabled, from the static win flag, the level timer and the
 * failure text, so the outcome must be set before the object is shown. The texts are not refreshed
 * while it stays up. Text and badge references may be null and are then skipped, while the vehicle
 * and HUD steps still run. Both buttons leave by loading a scene.
 */
#include "level/screens/level_end_panel.h"

#include "level/hud_menu_manager.h"
#include "level/level_outcome.h"
#include "level/timer.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/vehicle/driving_controls.h"
#include "state/m_constants.h"

void LevelEndPanel::reflect(eng::Reflect<LevelEndPanel>& r) {
    r.field("title", &LevelEndPanel::title)
        .field("detail", &LevelEndPanel::detail)
        .field("badge", &LevelEndPanel::badge)
        .field("wonColor", &LevelEndPanel::wonColor)
        .field("lostColor", &LevelEndPanel::lostColor);
    r.op("Retry", &LevelEndPanel::Retry).op("Menu", &LevelEndPanel::Menu);
}
TRACTOR_REGISTER(LevelEndPanel)

void LevelEndPanel::onEnable() {
    const bool won = MConstants::isPlayerWin;
    if (title) title->text = won ? "LEVEL COMPLETE!" : "LEVEL FAILED";
    if (detail) {
        if (won) detail->text = Timer::Instance ? "Delivered in " + Timer::clockText(Timer::Instance->time) : "Delivered!";
        else detail->text = LevelOutcome::failureText();
    }
    if (badge) {
        badge->sprite.name = won ? "Trophy" : "Cross";
        badge->color = won ? wonColor : lostColor;
    }
    // Set after a win as well as a loss; this class does not clear it again.
    if (eng::DrivingControls::instance) eng::DrivingControls::instance->isHandBreakByGameOver = true;
    // Nothing of the level is pressed any more: no reset, and no revive offer left behind the
    // panel (declining the offer ends the level without closing it).
    if (HudMenuManager* hud = HudMenuManager::instance) {
        if (hud->ResetBtn) hud->ResetBtn->setActive(false);
        if (hud->RevivePopup) hud->RevivePopup->setActive(false);
    }
}

void LevelEndPanel::Retry() {
    // Takes the name from the scene that holds this panel, so it works for whichever level scene
    // is loaded.
    if (eng::Scene* s = object().scene()) eng::engine().loadScene(s->name());
}

void LevelEndPanel::Menu() { eng::engine().loadScene("UIScene"); }
