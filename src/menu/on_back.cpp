/*
 * Polls Escape every frame to quit; the object reference is optional, and without it enabling
 * changes nothing.
 */
#include "menu/on_back.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/os/application.h"

void OnBack::reflect(eng::Reflect<OnBack>& r) { r.field("back", &OnBack::back); }
TRACTOR_REGISTER(OnBack);

void OnBack::onEnable() {
    if (back) back->setActive(false);
}

void OnBack::onFrame() {
    if (eng::engine().input.keyDown(eng::Key::Escape)) eng::Application::quit();
}
