// Component: the unit attached to a scene object. Behaviours are components with hooks; the
// engine calls the hooks at fixed moments of the frame (see engine.h for the order).
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

#include "platform/core/routine.h"

namespace eng {

class Scheduler;
class SceneObject;
class Transform;
struct TypeInfo;
template <class T>
struct Reflect;

/// The hooks the engine calls on every live component each frame or physics step. Each scene
/// keeps a list per hook of the live components whose type overrides it (see Scene).
enum class FrameHook { PhysicsStep, Frame, AfterFrame };
constexpr int kFrameHookCount = 3;
constexpr unsigned kAllFrameHooks = (1u << kFrameHookCount) - 1;

/// The other party of a collision.
struct Collision {
    SceneObject* other = nullptr;  ///< object that carries the other collider
    vec3 point{0.0f};              ///< first contact point, world space
    vec3 normal{0.0f};             ///< contact normal pointing towards this object
    float impulse = 0.0f;          ///< total normal impulse of the contact, N*s
};

class Component {
public:
    virtual ~Component();

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    const std::string& tag() const;
    virtual const TypeInfo& typeInfo() const = 0;

    /// The authored enabled flag; hooks run only while enabled and the object is active.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    /// Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const { return live_; }

    // Hooks, in the engine's vocabulary.
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onFirstFrame() {}
    virtual void onFrame() {}
    virtual void afterFrame() {}
    virtual void onPhysicsStep() {}
    virtual void onTriggerEnter(SceneObject& /*other*/) {}
    virtual void onTriggerStay(SceneObject& /*other*/) {}
    virtual void onTriggerExit(SceneObject& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onDestroy() {}

    /// Calls the named operation of this component after `delaySeconds` of game time. A delay of
    /// 0 runs on a later frame. The call is dropped if the component is destroyed first.
    void invoke(std::string_view operation, float delaySeconds);
    /// Cancels pending delayed calls of `operation`, or all of this component's when empty.
    void cancelInvoke(std::string_view operation = {});
    bool isInvoking(std::string_view operation) const;
    /// Runs a timed routine; it ends when its object becomes inactive or it is destroyed.
    void startRoutine(Routine routine);
    void stopRoutines();

    bool destroyed() const { return destroyed_; }

private:
    friend class SceneObject;
    friend class Scene;
    friend class Engine;

    /// The scheduler of the engine whose scene holds the object; none outside a scene.
    Scheduler* scheduler() const;

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;  // onCreate has run
    bool started_ = false;  // onFirstFrame has run
    bool live_ = false;     // onEnable ran and onDisable has not
    bool destroyed_ = false;
    int liveIndex_ = -1;                             // slot in the scene's list of live components
    int hookIndex_[kFrameHookCount] = {-1, -1, -1};  // slots in the scene's per-hook lists
};

namespace detail {
/// The per-frame hooks (bits of FrameHook) that T or a class between Component and T
/// overrides: `&T::onFrame` names Component's own function exactly when none does.
template <class T>
constexpr unsigned overriddenFrameHooks() {
    unsigned hooks = 0;
    if constexpr (!std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)()>)
        hooks |= 1u << static_cast<int>(FrameHook::PhysicsStep);
    if constexpr (!std::is_same_v<decltype(&T::onFrame), void (Component::*)()>)
        hooks |= 1u << static_cast<int>(FrameHook::Frame);
    if constexpr (!std::is_same_v<decltype(&T::afterFrame), void (Component::*)()>)
        hooks |= 1u << static_cast<int>(FrameHook::AfterFrame);
    return hooks;
}
}  // namespace detail

/// Whether `c` is a T, as dynamic_cast answers, remembered per concrete type: a failing
/// dynamic_cast compares type names up the whole hierarchy, and scene queries (get, find by
/// type, the renderer's sorting of what it draws) fail on nearly every component they look at.
template <class T>
bool componentIs(const Component* c) {
    thread_local std::unordered_map<const std::type_info*, bool> known;
    const std::type_info* concrete = &typeid(*c);
    auto it = known.find(concrete);
    if (it == known.end()) it = known.emplace(concrete, dynamic_cast<const T*>(c) != nullptr).first;
    return it->second;
}

/// dynamic_cast<T*>(c) through componentIs for component types.
template <class T>
T* componentCast(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>)
        return componentIs<T>(c) ? static_cast<T*>(c) : nullptr;
    else
        return dynamic_cast<T*>(c);
}
template <class T>
const T* componentCast(const Component* c) {
    return componentCast<const T>(const_cast<Component*>(c));
}

/// Declares the reflection hooks of a component class; pair with TRACTOR_REGISTER in the .cpp.
#define TRACTOR_COMPONENT(Type)                                               \
public:                                                                       \
    static const ::eng::TypeInfo& staticType();                               \
    const ::eng::TypeInfo& typeInfo() const override { return staticType(); } \
    static void reflect(::eng::Reflect<Type>& r);                             \
                                                                              \
private:

}  // namespace eng
