/*
 * Keeps each pose relative to its parent and derives world values by walking up the parent chain.
 * Setters of world values convert into the parent's frame and store local values, so a moved
 * parent carries its children without writing to them. Each change takes a fresh stamp, which
 * localToWorld() compares to reuse its matrix; the separate version count leaves out quiet writes.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/scene_object.h"

namespace eng {

void Transform::setLocalPosition(vec3 p) {
    localPosition_ = p;
    touched();
}
void Transform::setLocalRotation(quat q) {
    localRotation_ = q;
    touched();
}
void Transform::setLocalScale(vec3 s) {
    localScale_ = s;
    touched();
}

vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return parent_->transformPoint(localPosition_);
}

quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    return parent_->rotation() * localRotation_;
}

vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    return parent_->lossyScale() * localScale_;
}

void Transform::setPosition(vec3 p) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    touched();
}

void Transform::setRotation(quat q) {
    localRotation_ = parent_ ? glm::inverse(parent_->rotation()) * q : q;
    touched();
}

void Transform::setPositionAndRotation(vec3 p, quat q) {
    setPosition(p);
    setRotation(q);
}

// Takes a new stamp but leaves version_ alone: remembered matrices here and below are rebuilt,
// while worldVersion() does not report the write as a move made by game code.
void Transform::setWorldPoseQuietly(vec3 p, quat q) {
    if (parent_) {
        localPosition_ = parent_->inverseTransformPoint(p);
        localRotation_ = glm::inverse(parent_->rotation()) * q;
    } else {
        localPosition_ = p;
        localRotation_ = q;
    }
    moved();
}

// Stamps come from one rising counter, so a change anywhere up the chain exceeds every earlier
// stamp: own 5 and parent 9 give 9, and once this one moves and takes 12, 12.
uint64_t Transform::newestStamp() const {
    uint64_t s = 0;
    for (const Transform* t = this; t; t = t->parent_) s = std::max(s, t->stamp_);
    return s;
}

mat4 Transform::localToWorld() const {
    const uint64_t stamp = newestStamp();
    if (stamp == worldStamp_) return world_;
    const mat4 m = glm::translate(mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                   glm::scale(mat4(1.0f), localScale_);
    world_ = parent_ ? parent_->localToWorld() * m : m;
    worldStamp_ = stamp;
    return world_;
}

vec3 Transform::transformPoint(vec3 local) const {
    const vec3 p = localRotation_ * (local * localScale_) + localPosition_;
    return parent_ ? parent_->transformPoint(p) : p;
}

vec3 Transform::inverseTransformPoint(vec3 world) const {
    const vec3 p = parent_ ? parent_->inverseTransformPoint(world) : world;
    // Keeps the divisor away from zero but retains its sign: a scale of -2 stays -2, and 0 becomes
    // 1e-9 because the small offset makes its sign positive.
    const vec3 s = glm::max(glm::abs(localScale_), vec3(1e-9f)) * glm::sign(localScale_ + vec3(1e-12f));
    return (glm::inverse(localRotation_) * (p - localPosition_)) / s;
}

void Transform::lookAt(vec3 target) {
    const vec3 d = target - position();
    if (glm::dot(d, d) < 1e-12f) return;
    setRotation(lookRotation(d));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

void Transform::setParent(Transform* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->isChildOf(*this)) return;  // would make a cycle
    // Read the world pose while parent_ still names the old parent; after relinking, these calls
    // would answer for the new one.
    const vec3 wp = position();
    const quat wr = rotation();
    const vec3 ws = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        setPosition(wp);
        setRotation(wr);
        const vec3 ps = parent_ ? parent_->lossyScale() : vec3(1.0f);
        localScale_ = ws / glm::max(glm::abs(ps), vec3(1e-9f));
    }
    touched();
    owner_.parentChanged();
}

Transform* Transform::find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "/a//b/" finds the same as "a/b"; an empty path returns this
        // transform itself.
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->owner_.name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
    }
    return const_cast<Transform*>(t);
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

// A sum rather than a maximum, as each transform counts separately: with parent 7 and child 3, a
// change of the child takes 10 to 11, where the maximum would stay 7.
uint64_t Transform::worldVersion() const {
    uint64_t v = 0;
    for (const Transform* t = this; t; t = t->parent_) v += t->version_;
    return v;
}

}  // namespace eng
