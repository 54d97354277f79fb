#include "level/env_manager.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

void EnvManager::reflect(eng::Reflect<EnvManager>& r) {
    r.field("Offroad_City_Env_Final_Env", &EnvManager::Offroad_City_Env_Final_Env);
}
TRACTOR_REGISTER(EnvManager);

void EnvManager::onEnable() {
    // Once only: a second copy would double every tree and collider of the scenery. The copy is
    // looked for among the children, so one destroyed meanwhile is made again.
    const auto& children = transform().children();
    if (scenery_ && std::any_of(children.begin(), children.end(),
                                [&](const eng::Transform* t) { return &t->object() == scenery_; }))
        return;
    if (!Offroad_City_Env_Final_Env) {
        eng::logWarning("EnvManager on '" + object().path() + "': no scenery template");
        return;
    }
    const eng::SceneObject& source = *Offroad_City_Env_Final_Env.root;
    scenery_ = eng::engine().instantiate(source, source.transform.localPosition(), source.transform.localRotation(),
                                         &transform());
    scenery_->setActive(true);
}
