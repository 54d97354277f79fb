/*
 * Holds one subscription from enable to disable; its handler captures nothing and asks the engine
 * for the active scene at each call.
 */
#include "ads/scene_loading_script.h"

#include "ads/ad_controller.h"
#include "platform/core/engine.h"

void SceneLoadingScript::reflect(eng::Reflect<SceneLoadingScript>&) {}
TRACTOR_REGISTER(SceneLoadingScript);

void SceneLoadingScript::onEnable() {
    load_ = AdController::loadNextScene.subscribe([] {
        eng::Scene* active = eng::engine().activeScene();
        // With 3 build scenes, index 1 gives 2 and loads, while index 2 gives 3 and is refused; no
        // active scene gives 0, also refused.
        const int next = active ? active->buildIndex() + 1 : 0;
        if (next > 0 && next < static_cast<int>(eng::engine().buildScenes().size())) eng::engine().loadSceneAsync(next);
    });
}

void SceneLoadingScript::onDisable() { load_.reset(); }
