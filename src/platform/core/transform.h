// Transform: position, rotation and scale of a scene object relative to its parent.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace eng {

class SceneObject;

/// Metres from the origin within which positions from authored data and the console must lie:
/// farther out, floats lose the precision physics needs.
inline constexpr float kWorldExtent = 1.0e6f;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) { moved(); }
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const { return owner_; }

    // Local values (relative to the parent).
    vec3 localPosition() const { return localPosition_; }
    quat localRotation() const { return localRotation_; }
    vec3 localScale() const { return localScale_; }
    vec3 localEulerAngles() const { return toEuler(localRotation_); }
    void setLocalPosition(vec3 p);
    void setLocalRotation(quat q);
    void setLocalEulerAngles(vec3 degrees) { setLocalRotation(fromEuler(degrees)); }
    void setLocalScale(vec3 s);

    // World values.
    vec3 position() const;
    quat rotation() const;
    vec3 eulerAngles() const { return toEuler(rotation()); }
    vec3 lossyScale() const;
    void setPosition(vec3 p);
    void setRotation(quat q);
    void setEulerAngles(vec3 degrees) { setRotation(fromEuler(degrees)); }
    void setPositionAndRotation(vec3 p, quat q);

    vec3 forward() const { return rotation() * vec3(0, 0, 1); }
    vec3 right() const { return rotation() * vec3(1, 0, 0); }
    vec3 up() const { return rotation() * vec3(0, 1, 0); }

    /// The world matrix; remembered until this transform or an ancestor moves or re-parents
    /// (the renderer asks for it several times a frame for thousands of objects that never move).
    mat4 localToWorld() const;
    vec3 transformPoint(vec3 local) const;
    vec3 transformDirection(vec3 local) const { return rotation() * local; }
    vec3 inverseTransformPoint(vec3 world) const;

    /// Turns +Z towards `target`, keeping +Y towards world up.
    void lookAt(vec3 target);
    void translate(vec3 delta) { setPosition(position() + delta); }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    Transform* root();
    /// Re-parents; with keepWorld the world pose stays, otherwise the local values stay.
    void setParent(Transform* parent, bool keepWorld = true);
    /// Child by path of names separated by '/', or nullptr.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& ancestor) const;

    /// Grows whenever this transform or an ancestor changes; lets the physics layer notice
    /// moves made by game code.
    uint64_t worldVersion() const;
    /// Sets the world pose without counting it as a change (used when physics writes back).
    void setWorldPoseQuietly(vec3 p, quat q);

private:
    friend class Engine;
    void touched() {
        ++version_;
        moved();
    }
    /// Every change of the local pose or the parent, quiet ones included, takes a new stamp from
    /// one counter, so the newest stamp along the parent chain tells whether a remembered world
    /// matrix still holds.
    void moved() { stamp_ = nextStamp_.fetch_add(1, std::memory_order_relaxed) + 1; }
    uint64_t newestStamp() const;

    SceneObject& owner_;
    vec3 localPosition_{0.0f};
    quat localRotation_{kIdentity};
    vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint64_t version_ = 1;
    uint64_t stamp_ = 0;
    mutable uint64_t worldStamp_ = 0;
    mutable mat4 world_{1.0f};
    static inline std::atomic<uint64_t> nextStamp_{0};
};

}  // namespace eng
