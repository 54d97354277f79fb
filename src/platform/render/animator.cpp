/*
 * Stores named bools and triggers and, on each frame, lifts the object's first child along a sine
 * while the chosen bool is true. The child's height is captured when a walk starts, each lift is
 * added to that height, and the height is restored when the walk ends.
 */
#include "platform/render/animator.h"

#include <cmath>

#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"

namespace eng {

void Animator::reflect(Reflect<Animator>& r) {
    r.field("walkParameter", &Animator::walkParameter)
        .field("bobHeight", &Animator::bobHeight)
        .field("stepsPerSecond", &Animator::stepsPerSecond);
    r.op("SetBool", &Animator::SetBool)
        .op("SetTrigger", &Animator::SetTrigger)
        .op("ResetTrigger", &Animator::ResetTrigger);
}
TRACTOR_REGISTER(Animator);

void Animator::SetBool(const std::string& name, bool value) { bools_[name] = value; }

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::SetTrigger(const std::string& name) { triggers_.insert(name); }

void Animator::ResetTrigger(const std::string& name) { triggers_.erase(name); }

bool Animator::IsTriggerSet(const std::string& name) const { return triggers_.count(name) > 0; }

void Animator::onFrame() {
    if (transform().children().empty()) return;
    if (GetBool(walkParameter)) {
        if (!bobbing_) {
            // Taken once per walk: reading it on every frame would add the current lift to the
            // base and the child would climb.
            restY_ = transform().children().front()->localPosition().y;
            bobbing_ = true;
        }
        phase_ += Time::deltaTime() * stepsPerSecond;
        // The absolute sine returns to zero at each whole phase, so one unit is one step: phase
        // 0.5 lifts by the full bobHeight, phase 1 by nothing.
        placeBody(bobHeight * std::abs(std::sin(phase_ * 3.14159265f)));
    } else if (bobbing_) {
        placeBody(0.0f);
        bobbing_ = false;
        phase_ = 0.0f;
    }
}

void Animator::placeBody(float lift) {
    Transform* body = transform().children().front();
    vec3 p = body->localPosition();
    p.y = restY_ + lift;
    body->setLocalPosition(p);
}

}  // namespace eng
