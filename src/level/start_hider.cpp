/*
 * Switches its own object off when an object tagged "PlayerCollider" enters its trigger.
 */
#include "level/start_hider.h"

#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"

void StartHider::reflect(eng::Reflect<StartHider>&) {}
TRACTOR_REGISTER(StartHider);

void StartHider::onTriggerEnter(eng::SceneObject& other) {
    if (other.tag == "PlayerCollider") object().setActive(false);
}
