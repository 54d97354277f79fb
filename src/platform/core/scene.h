// Scene: the objects of one loaded scene file (or the persistent objects), the list of live
// components the engine calls, and per-scene services such as the physics world.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/built_tree.h"
#include "platform/core/scene_object.h"

namespace eng {

class Engine;

/// Base of a per-scene subsystem created on first use and destroyed with the scene.
struct SceneService {
    virtual ~SceneService() = default;
};

class Scene {
public:
    Scene(Engine& engine, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// The engine that runs this scene (its scheduler, its persistent objects).
    Engine& engine() const { return *engine_; }
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }

    /// A new active object at the root (or under `parent`), with no components.
    SceneObject* createObject(std::string name, SceneObject* parent = nullptr);
    /// Takes object trees built outside any scene (under `parent`, if given), then activates
    /// the roots in order: this is when their components get onCreate and onEnable.
    void adopt(BuiltTree tree, Transform* parent = nullptr);
    std::vector<SceneObject*> roots() const;
    /// Object by path of names from the root ("HUD/Canvas/Clock"), or nullptr.
    SceneObject* find(std::string_view path) const;
    size_t objectCount() const { return objects_.size(); }
    /// Set at process exit: the scene is freed without running hooks (other statics may be gone).
    bool quiet = false;

    template <class T>
    T& service() {
        for (auto& [type, s] : services_)
            if (type == std::type_index(typeid(T))) return static_cast<T&>(*s);
        services_.emplace_back(std::type_index(typeid(T)), std::make_unique<T>(*this));
        return static_cast<T&>(*services_.back().second);
    }
    template <class T>
    T* findService() const {
        for (auto& [type, s] : services_)
            if (type == std::type_index(typeid(T))) return static_cast<T*>(s.get());
        return nullptr;
    }

    /// Calls `fn` for every live component (enabled, on an active object), in enabling order.
    /// Components that become live during the walk are not visited.
    template <class F>
    void forEachLive(F&& fn) {
        walk(live_, fn);
    }
    /// The same walk over the live components whose type overrides `hook`: the others' hook is
    /// Component's empty one, and a town scene has thousands of them.
    template <class F>
    void forEachLive(FrameHook hook, F&& fn) {
        walk(hookLists_[static_cast<int>(hook)], fn);
    }

private:
    friend class SceneObject;
    friend class Engine;
    friend class Component;

    template <class F>
    static void walk(const std::vector<Component*>& list, F& fn) {
        const size_t n = list.size();
        for (size_t i = 0; i < n; ++i)
            if (Component* c = list[i]) fn(*c);
    }
    void addLive(Component& c);
    void removeLive(Component& c);
    void compactLive();
    void takeOwnership(SceneObject& obj, Scene& from);
    void destroyAll();

    Engine* engine_;
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<SceneObject>> objects_;  // owned, in creation order
    std::vector<Component*> live_;
    std::vector<Component*> hookLists_[kFrameHookCount];  // each in the order of live_
    size_t liveHoles_ = 0;
    std::vector<Component*> pendingFirstFrame_;
    std::vector<std::pair<std::type_index, std::unique_ptr<SceneService>>> services_;
};

}  // namespace eng
