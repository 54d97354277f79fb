/*
 * Keeps a derived active flag for each object of a tree and turns changes of it into component
 * hooks. setActive and parentChanged lead to refreshActive, which recomputes the flag from the
 * scene, the object's own flag and its parent, runs the hooks and then descends to the children. A
 * change therefore reaches a parent before its children and stops at an object whose result stays
 * the same. addComponent runs the hooks itself when the object is already active.
 */
#include "platform/core/scene_object.h"

#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"

namespace eng {

SceneObject::SceneObject(std::string n) : name(std::move(n)), transform(*this) {}
SceneObject::~SceneObject() = default;

void SceneObject::setActive(bool active) {
    if (destroyed_ || activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActive();
}

void SceneObject::parentChanged() {
    if (!scene_) return;
    scene_->engine().scenesChanged();
    refreshActive();
}

void SceneObject::attachToScene(Scene* scene) {
    scene_ = scene;
    for (Transform* c : transform.children()) c->object().attachToScene(scene);
}

void SceneObject::refreshActive() {
    const Transform* p = transform.parent();
    const bool now = scene_ && !destroyed_ && activeSelf_ && (!p || p->object().activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    // Stored before the hooks run, so that they see the new state and a nested change is compared
    // against it.
    activeInHierarchy_ = now;
    if (scene_) scene_->engine().scenesChanged();
    if (now)
        enableComponents();
    else
        disableComponents();
    // A hook may have changed our state again; children follow the current one.
    for (Transform* c : std::vector<Transform*>(transform.children())) c->object().refreshActive();
}

void SceneObject::enableComponents() {
    // Every component of the object gets onCreate before any gets onEnable.
    const size_t n = components_.size();
    // The count is fixed up front because a component added by a hook gets its own hooks from
    // addComponent. A hook that deactivates the object ends the loop.
    for (size_t i = 0; i < n && activeInHierarchy_; ++i) {
        Component& c = *components_[i];
        if (!c.created_ && !c.destroyed_) {
            c.created_ = true;
            c.onCreate();
        }
    }
    for (size_t i = 0; i < n && activeInHierarchy_; ++i) {
        Component& c = *components_[i];
        if (c.enabled_ && !c.live_ && !c.destroyed_) {
            scene_->addLive(c);
            c.onEnable();
        }
    }
}

void SceneObject::disableComponents() {
    for (auto& up : components_) {
        Component& c = *up;
        if (c.live_) {
            // The component leaves the live set and loses its routines before onDisable runs; its
            // delayed calls stay queued.
            scene_->removeLive(c);
            scene_->engine().scheduler.stopRoutines(c);
            c.onDisable();
        }
    }
}

Component* SceneObject::addComponent(const TypeInfo& type) {
    if (!type.create || destroyed_) return nullptr;
    components_.push_back(type.create());
    Component* c = components_.back().get();
    c->object_ = this;
    if (scene_) scene_->engine().scenesChanged();
    if (activeInHierarchy_) {
        c->created_ = true;
        c->onCreate();
        // onCreate may have deactivated the object, or switched it off and on so that the
        // component is live already; both are tested again.
        if (c->enabled_ && activeInHierarchy_ && !c->live_) {
            scene_->addLive(*c);
            c->onEnable();
        }
    }
    return c;
}

Component* SceneObject::get(const TypeInfo& type) const {
    for (auto& c : components_)
        if (!c->destroyed() && type.isInstance(c.get())) return c.get();
    return nullptr;
}

void SceneObject::makePersistent() {
    if (!scene_ || destroyed_) return;
    if (transform.parent()) transform.setParent(nullptr, true);
    Scene& target = scene_->engine().persistentScene();
    if (scene_ == &target) return;
    target.takeOwnership(*this, *scene_);
}

bool SceneObject::persistent() const { return scene_ && scene_ == &scene_->engine().persistentScene(); }

std::string SceneObject::path() const {
    std::string p = name;
    // Walks upwards and puts each parent in front: "Clock", "Canvas/Clock", "HUD/Canvas/Clock".
    for (const Transform* t = transform.parent(); t; t = t->parent()) p = t->object().name + "/" + p;
    return p;
}

}  // namespace eng
