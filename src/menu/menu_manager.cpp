/*
 * Registers two scene loads as named operations and polls Escape every frame to quit; the tracks
 * are requested by literal scene name, so renaming a scene means changing its string here.
 */
#include "menu/menu_manager.h"

#include "platform/core/engine.h"
#include "platform/os/application.h"

void MenuManager::reflect(eng::Reflect<MenuManager>& r) {
    r.op("playCarScene", &MenuManager::playCarScene).op("playBikeScene", &MenuManager::playBikeScene);
}
TRACTOR_REGISTER(MenuManager);

void MenuManager::onFrame() {
    if (eng::engine().input.keyDown(eng::Key::Escape)) eng::Application::quit();
}

void MenuManager::playCarScene() { eng::engine().loadScene("Race_Track_01"); }

void MenuManager::playBikeScene() { eng::engine().loadScene("Race_Track_02-2"); }
