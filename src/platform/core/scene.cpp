/*
 * Owns a scene's objects and keeps the lists of live components that forEachLive() walks. Objects
 * arrive through createObject(), adopt() or takeOwnership(). A component that goes live is
 * appended to live_, to the list of each frame hook its type overrides and, if it has not started,
 * to pendingFirstFrame_. Leaving puts a null in the lists, which compactLive() later closes up, so
 * a walk can go on while components come and go. destroyAll() ends it all, with hooks or, when
 * `quiet` is set, without.
 */
#include "platform/core/scene.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/type_registry.h"

namespace eng {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(&engine), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() { destroyAll(); }

SceneObject* Scene::createObject(std::string name, SceneObject* parent) {
    objects_.push_back(std::make_unique<SceneObject>(std::move(name)));
    SceneObject* o = objects_.back().get();
    if (parent) o->transform.setParent(&parent->transform, false);
    o->attachToScene(this);
    o->refreshActive();
    return o;
}

void Scene::adopt(BuiltTree tree, Transform* parent) {
    for (auto& o : tree.objects) objects_.push_back(std::move(o));
    // Every root is attached before the first is activated, so hooks run by one tree already find
    // the others in the scene.
    for (SceneObject* r : tree.roots) {
        if (parent) r->transform.setParent(parent, false);
        r->attachToScene(this);
    }
    for (SceneObject* r : tree.roots) r->refreshActive();
}

std::vector<SceneObject*> Scene::roots() const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (!o->transform.parent() && !o->destroyed()) out.push_back(o.get());
    return out;
}

SceneObject* Scene::find(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (auto& o : objects_) {
        if (o->transform.parent() || o->destroyed() || o->name != first) continue;
        if (slash == std::string_view::npos) return o.get();
        // With two roots named A, "A/B" tries the second when the first has no B.
        if (Transform* t = o->transform.find(path.substr(slash + 1))) return &t->object();
    }
    return nullptr;
}

namespace {
/// Takes `c` out of `list` at `index`, leaving a hole for compact(); true if it was there.
bool unlist(std::vector<Component*>& list, int& index, const Component& c) {
    const bool there = index >= 0 && index < static_cast<int>(list.size()) && list[index] == &c;
    if (there) list[index] = nullptr;
    index = -1;
    return there;
}

// [a, null, b] becomes [a, b] and b's stored index goes from 2 to 1. The order is kept, and
// `index` picks which stored index to rewrite.
template <class Index>
void compact(std::vector<Component*>& list, Index index) {
    size_t w = 0;
    for (size_t r = 0; r < list.size(); ++r) {
        if (!list[r]) continue;
        index(*list[r]) = static_cast<int>(w);
        list[w++] = list[r];
    }
    list.resize(w);
}
}  // namespace

void Scene::addLive(Component& c) {
    c.live_ = true;
    c.liveIndex_ = static_cast<int>(live_.size());
    live_.push_back(&c);
    const unsigned hooks = c.typeInfo().frameHooks;
    // Bit h of the mask stands for list h: a mask of 5 enters lists 0 and 2.
    for (int h = 0; h < kFrameHookCount; ++h)
        if (hooks & (1u << h)) {
            c.hookIndex_[h] = static_cast<int>(hookLists_[h].size());
            hookLists_[h].push_back(&c);
        }
    if (!c.started_) pendingFirstFrame_.push_back(&c);
}

// Entries become null instead of being erased, so a callback may remove components while walk()
// counts through the list by index. liveHoles_ counts the holes in live_ alone, which is enough
// because a hook list gets its holes together with live_.
void Scene::removeLive(Component& c) {
    c.live_ = false;
    if (unlist(live_, c.liveIndex_, c)) ++liveHoles_;
    for (int h = 0; h < kFrameHookCount; ++h) unlist(hookLists_[h], c.hookIndex_[h], c);
}

// Must not run inside a walk: entries would shift and the list could shrink below the size walk()
// took at its start.
void Scene::compactLive() {
    if (liveHoles_ == 0) return;
    compact(live_, [](Component& c) -> int& { return c.liveIndex_; });
    for (int h = 0; h < kFrameHookCount; ++h)
        compact(hookLists_[h], [h](Component& c) -> int& { return c.hookIndex_[h]; });
    liveHoles_ = 0;
}

void Scene::takeOwnership(SceneObject& root, Scene& from) {
    // Moves the object tree without running hooks: it stays active, only its owner changes.
    std::vector<SceneObject*> tree;
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        tree.push_back(o);
        for (Transform* c : o->transform.children()) stack.push_back(&c->object());
    }
    engine_->scenesChanged();  // the tree now comes later in scene order
    for (SceneObject* o : tree) {
        auto it = std::find_if(from.objects_.begin(), from.objects_.end(), [&](auto& p) { return p.get() == o; });
        if (it == from.objects_.end()) continue;
        objects_.push_back(std::move(*it));
        from.objects_.erase(it);
        o->scene_ = this;
        for (auto& c : o->components_) {
            if (c->live_) {
                // removeLive() goes first because it needs the indices into the old scene's lists,
                // which addLive() overwrites.
                from.removeLive(*c);
                addLive(*c);
            }
            auto& pf = from.pendingFirstFrame_;
            if (std::find(pf.begin(), pf.end(), c.get()) != pf.end()) {
                pf.erase(std::remove(pf.begin(), pf.end(), c.get()), pf.end());
                // addLive() may have just queued an unstarted component here, so this avoids a
                // second entry. One that is queued but not live is moved by this step alone.
                if (std::find(pendingFirstFrame_.begin(), pendingFirstFrame_.end(), c.get()) ==
                    pendingFirstFrame_.end())
                    pendingFirstFrame_.push_back(c.get());
            }
        }
    }
}

void Scene::destroyAll() {
    // Forgotten before and after the hooks, which may look objects up while the scene goes.
    engine_->scenesChanged();
    if (quiet) {
        services_.clear();
        objects_.clear();
        engine_->scenesChanged();
        return;
    }
    // Unloading: every live component gets onDisable, then every component onDestroy.
    for (auto& o : objects_)
        if (!o->destroyed_) {
            for (auto& c : o->components_)
                if (c->live_) {
                    // Unlisted before its hook runs, so onDisable already sees the component as
                    // not live.
                    removeLive(*c);
                    c->onDisable();
                }
            o->activeInHierarchy_ = false;
        }
    for (auto& o : objects_)
        if (!o->destroyed_) {
            for (auto& c : o->components_)
                if (!c->destroyed_) {
                    c->destroyed_ = true;
                    if (c->created_) c->onDestroy();
                }
            o->destroyed_ = true;
        }
    // Services go after the hooks, which may still use them, and before the objects.
    services_.clear();
    objects_.clear();
    live_.clear();
    for (auto& list : hookLists_) list.clear();
    pendingFirstFrame_.clear();
    engine_->scenesChanged();
}

}  // namespace eng
