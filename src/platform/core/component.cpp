#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace eng {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform; }
const std::string& Component::tag() const { return object_->tag; }

void Component::setEnabled(bool on) {
    if (enabled_ == on || destroyed_) return;
    enabled_ = on;
    if (!object_ || !object_->activeInHierarchy()) return;
    Scene* scene = object_->scene();
    if (on) {
        if (!created_) {
            created_ = true;
            onCreate();
        }
        if (enabled_ && !live_ && object_->activeInHierarchy()) {
            scene->addLive(*this);
            onEnable();
        }
    } else if (live_) {
        scene->removeLive(*this);
        onDisable();
    }
}

void Component::invoke(std::string_view operation, float delaySeconds) {
    engine().scheduler.invoke(*this, operation, delaySeconds);
}
void Component::cancelInvoke(std::string_view operation) { engine().scheduler.cancel(*this, operation); }
bool Component::isInvoking(std::string_view operation) const { return engine().scheduler.pending(*this, operation); }
void Component::startRoutine(Routine routine) { engine().scheduler.start(*this, std::move(routine)); }
void Component::stopRoutines() { engine().scheduler.stopRoutines(*this); }

}  // namespace eng
