// SceneObject: a named object of a scene with a tag, a layer, an active flag, a transform and
// components.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace eng {

class Scene;
struct TypeInfo;

class SceneObject {
public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    Transform transform;

    bool activeSelf() const { return activeSelf_; }
    /// Active itself, under active parents, and part of a scene (templates never are).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activating runs onCreate (first time) and onEnable; deactivating runs onDisable at once.
    void setActive(bool active);

    Scene* scene() const { return scene_; }
    bool destroyed() const { return destroyed_; }
    /// Marks this object and its children to survive scene loads (root objects only; a child is
    /// detached first).
    void makePersistent();
    bool persistent() const;

    // Components.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* addComponent(const TypeInfo& type);
    template <class T>
    T* add() {
        return static_cast<T*>(addComponent(T::staticType()));
    }
    Component* get(const TypeInfo& type) const;
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (!c->destroyed())
                if (auto* t = componentCast<T>(c.get())) return t;
        return nullptr;
    }
    /// This object or its nearest parent that has a T.
    template <class T>
    T* getInParent() const {
        for (const Transform* t = &transform; t; t = t->parent())
            if (T* c = t->object().get<T>()) return c;
        return nullptr;
    }
    /// This object or the first descendant (depth first) that has a T.
    template <class T>
    T* getInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && scene_) return nullptr;
        if (T* c = get<T>()) return c;
        for (Transform* ch : transform.children())
            if (T* c = ch->object().getInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    template <class T>
    void getAllInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && scene_) return;
        for (auto& c : components_)
            if (!c->destroyed())
                if (auto* t = componentCast<T>(c.get())) out.push_back(t);
        for (Transform* ch : transform.children()) ch->object().getAllInChildren<T>(out, includeInactive);
    }

    /// Path of names from the scene root, e.g. "HUD/Canvas/Clock".
    std::string path() const;

private:
    friend class Scene;
    friend class Engine;
    friend class Transform;

    void parentChanged();
    void refreshActive();
    void enableComponents();
    void disableComponents();
    void attachToScene(Scene* scene);

    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    bool destroyQueued_ = false;
};

}  // namespace eng
