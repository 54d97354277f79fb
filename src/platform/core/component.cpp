/*
 * Switches a component on and off and passes its delayed calls and routines to the engine's
 * scheduler. The enabled flag is separate from being live: hooks run here only when the object is
 * active in its hierarchy. The scheduler is looked up through object, scene and engine on each
 * call, so a component outside a scene has none.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"

namespace eng {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform; }
const std::string& Component::tag() const { return object_->tag; }

void Component::setEnabled(bool on) {
    if (enabled_ == on || destroyed_) return;
    enabled_ = on;
    // On an inactive object only the flag changes; no hook runs here.
    if (!object_ || !object_->activeInHierarchy()) return;
    Scene* scene = object_->scene();
    if (on) {
        if (!created_) {
            // Set before the hook, so that a nested setEnabled from onCreate cannot run onCreate
            // again.
            created_ = true;
            onCreate();
        }
        // onCreate may have disabled this component, deactivated its object or already made it
        // live through a nested call, so all three are checked again.
        if (enabled_ && !live_ && object_->activeInHierarchy()) {
            scene->addLive(*this);
            onEnable();
        }
    } else if (live_) {
        scene->removeLive(*this);
        onDisable();
    }
}

Scheduler* Component::scheduler() const {
    Scene* scene = object_ ? object_->scene() : nullptr;
    return scene ? &scene->engine().scheduler : nullptr;
}

// An object outside any scene (a template, a tree being built) runs no hooks, so it has nothing
// to schedule: such calls are dropped.
void Component::invoke(std::string_view operation, float delaySeconds) {
    if (Scheduler* s = scheduler())
        s->invoke(*this, operation, delaySeconds);
    else
        logError("delayed call " + std::string(operation) + ": " + typeInfo().name + " is on an object in no scene");
}
void Component::cancelInvoke(std::string_view operation) {
    if (Scheduler* s = scheduler()) s->cancel(*this, operation);
}
bool Component::isInvoking(std::string_view operation) const {
    const Scheduler* s = scheduler();
    return s && s->pending(*this, operation);
}
void Component::startRoutine(Routine routine) {
    // Without a scheduler the routine is dropped with no log line, unlike invoke.
    if (Scheduler* s = scheduler()) s->start(*this, std::move(routine));
}
void Component::stopRoutines() {
    if (Scheduler* s = scheduler()) s->stopRoutines(*this);
}

}  // namespace eng
