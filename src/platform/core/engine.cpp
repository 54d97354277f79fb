/*
 * Runs the game loop over two scenes: the active one, replaced by each load, and a persistent one
 * that stays across loads. A frame sets the clocks, gives new components their first frame, runs
 * the physics steps, the frame hooks and the scheduler, then draws. Destroys and scene loads asked
 * for on the way are queued, and finishFrame() carries them out once the hooks are done, so the
 * scenes are not replaced while they are being walked. A load builds the new scene before it drops
 * the old one.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/files.h"
#include "platform/core/game_hold.h"
#include "platform/core/log.h"
#include "platform/core/scene_file.h"
#include "platform/core/template_library.h"

namespace eng {

namespace {
// loadSceneNow makes the name part of a file path, so empty names, separators and ".." are
// refused.
bool safeSceneName(std::string_view n) {
    return !n.empty() && n.find('/') == std::string_view::npos && n.find('\\') == std::string_view::npos &&
           n.find("..") == std::string_view::npos;
}
constexpr int kMaxStepsPerFrame = 8;

std::vector<void (*)()>& staticResets() {
    // A static inside the function exists by the first call, so resets can be registered from
    // static initialisers in any order.
    static std::vector<void (*)()> resets;
    return resets;
}

// Read once near the start of frame(), so a change made later in a frame counts from the next one.
bool held = false;
bool heldLastFrame = false;  // as the frame before saw it
/// Stands in for the input while a held game's behaviours run: always empty.
Input& unseen() {
    static Input none;
    return none;
}
}  // namespace

void holdGame(bool h) { held = h; }
bool gameHeld() { return held; }

void Engine::registerStaticReset(void (*resetStatics)()) { staticResets().push_back(resetStatics); }

Engine& engine() {
    static Engine e;
    return e;
}

Engine::Engine()
    : persistent_(std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1)),
      templates_(std::make_unique<TemplateLibrary>(contentDir)) {}

Engine::~Engine() {
    // Both scenes are marked before either goes, and they are dropped in the body, while the
    // engine's other members still exist.
    if (active_) active_->quiet = true;
    persistent_->quiet = true;
    active_.reset();
    persistent_.reset();
}

float Engine::fixedFrameTime() const {
    // A rate of 30 gives 1/30 s; zero or the unset -1 falls back to 1/60 s.
    return targetFrameRate_ > 0 ? 1.0f / static_cast<float>(targetFrameRate_) : 1.0f / 60.0f;
}

void Engine::forEachScene(const std::function<void(Scene&)>& fn) {
    if (active_) fn(*active_);
    fn(*persistent_);
}

void Engine::firstFrames(Scene& s) {
    // Walk a snapshot: onFirstFrame may enable more components (their turn comes next pass).
    std::vector<Component*> pending;
    pending.swap(s.pendingFirstFrame_);
    for (Component* c : pending) {
        // A component can be queued more than once; after its first run the other entries are
        // skipped here.
        if (c->started_ || c->destroyed_) continue;
        if (!c->live_) {
            s.pendingFirstFrame_.push_back(c);  // waits for its next enabling
            continue;
        }
        // Set before the call, so a component queued again during its own first frame does not get
        // a second one.
        c->started_ = true;
        c->onFirstFrame();
    }
}

void Engine::runPhysicsSteps() {
    const auto started = std::chrono::steady_clock::now();
    int steps = 0;
    // During the steps time_ and deltaTime_ show the physics clock to the components; the frame's
    // own values are kept here and put back after the loop.
    const double frameTime = time_;
    const float frameDelta = deltaTime_;
    // Runs the steps that fit up to the frame's time and leaves the remainder for later frames.
    // With a step of 0.02 and frames of 1/30 s, the first frame (0.033) runs one step and the
    // second (0.067) two. The small tolerance keeps rounding from delaying a step that is just
    // due.
    while (fixedTime_ + fixedDeltaTime_ <= frameTime + 1e-9) {
        if (++steps > kMaxStepsPerFrame) {
            fixedTime_ = frameTime;  // drop the backlog of a stall
            break;
        }
        fixedTime_ += fixedDeltaTime_;
        time_ = fixedTime_;
        deltaTime_ = fixedDeltaTime_;
        inPhysicsStep_ = true;
        forEachScene([](Scene& s) {
            s.forEachLive(FrameHook::PhysicsStep, [](Component& c) {
                if (c.started_) c.onPhysicsStep();
            });
        });
        // Runs after the step hooks of both scenes, so the simulation sees what all of them have
        // set.
        forEachScene([this](Scene& s) {
            for (auto& h : hooks.simulate) h(s, fixedDeltaTime_);
        });
        inPhysicsStep_ = false;
    }
    time_ = frameTime;
    deltaTime_ = frameDelta;
    // After a stall the counter stands at 9, as the pass that gave up was counted too; the limit
    // is what really ran.
    physicsSteps = std::min(steps, kMaxStepsPerFrame);
    physicsMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

void Engine::frame(float realSeconds, bool render) {
    // While this is set, loadSceneNow queues the scene instead of replacing the one being walked.
    inFrame_ = true;
    tape.frameBegins(realSeconds, input);
    for (auto& h : hooks.frameStart) h();
    // What holds the game has read the frame's input in its hook (a key that ended the hold
    // too); the behaviours see none, in this frame and in the one that ends the hold. A replay
    // holds where its drive was held: the tape answers.
    const bool holding = tape.answer("game held", held);
    const bool hidden = holding || heldLastFrame;
    heldLastFrame = holding;
    if (hidden) std::swap(input, unseen());
    timeScale_ = tape.frameTimeScale(timeScale_);
    ++frameCount_;
    // Real time takes the full value, while the delta below is clipped to between 0 and
    // maxDeltaTime_, so a long stall moves game time by a limited amount.
    realTime_ += realSeconds;
    unscaledDeltaTime_ = std::min(std::max(realSeconds, 0.0f), maxDeltaTime_);
    // Depends on `holding`, not `hidden`: in the first frame after a hold time already runs again,
    // though the behaviours still see no input.
    deltaTime_ = unscaledDeltaTime_ * (holding ? 0.0f : timeScale_);
    time_ += deltaTime_;

    // Done before the physics steps and again after them, so a component made during a step has
    // its first frame before its onFrame.
    forEachScene([this](Scene& s) { firstFrames(s); });
    runPhysicsSteps();
    forEachScene([this](Scene& s) { firstFrames(s); });
    forEachScene([](Scene& s) {
        s.forEachLive(FrameHook::Frame, [](Component& c) {
            // A component enabled during this walk has not started yet and waits for its first
            // frame.
            if (c.started_) c.onFrame();
        });
    });
    // Routines run between onFrame and afterFrame, so afterFrame sees what they have changed.
    scheduler.run(time_, realTime_, frameCount_);
    tape.routinesRan();
    forEachScene([](Scene& s) {
        s.forEachLive(FrameHook::AfterFrame, [](Component& c) {
            if (c.started_) c.afterFrame();
        });
    });
    if (hidden) {
        std::swap(input, unseen());
        unseen().clear();
        unseen().endFrame();
    }
    if (render)
        for (auto& h : hooks.render) h();
    tape.frameEnds();
    // Cleared before finishFrame, whose scene loads would otherwise be queued again instead of
    // done.
    inFrame_ = false;
    finishFrame();
}

void Engine::present() {
    for (auto& h : hooks.render) h();
}

void Engine::advance(double gameSeconds) {
    const float dt = fixedFrameTime();
    // While the game is held or its scale is 0, game time stands still and a loop waiting for it
    // would not end, so real time is counted instead.
    if (timeScale_ <= 0.0f || held) {
        const double end = realTime_ + gameSeconds;
        while (realTime_ + 1e-9 < end) frame(dt);
        return;
    }
    // Counts scaled time: one second at 1/60 s a frame takes 60 frames at scale 1 and 120 at scale
    // 0.5, as long as maxDeltaTime_ does not clip the frame.
    const double end = time_ + gameSeconds;
    while (time_ + 1e-9 < end) frame(dt);
}

void Engine::setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }

void Engine::setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

void Engine::applicationPause(bool paused) {
    forEachScene([paused](Scene& s) { s.forEachLive([paused](Component& c) { c.onApplicationPause(paused); }); });
}

// ---- destroying -------------------------------------------------------------------------

void Engine::destroy(SceneObject* obj) {
    // An object of the scene being unloaded goes with it (its onDestroy hooks may ask for more).
    if (!obj || obj->destroyed_ || obj->destroyQueued_ || (unloading_ && obj->scene() == unloading_)) return;
    obj->destroyQueued_ = true;
    toDestroy_.push_back(obj);
}

void Engine::destroy(Component* c) {
    if (!c || c->destroyed_ || (unloading_ && c->object().scene() == unloading_)) return;
    // Components have no queued flag, so one can be listed twice; finishFrame skips it the second
    // time because it is destroyed by then.
    componentsToDestroy_.push_back(c);
}

void Engine::finishFrame() {
    // Repeats until both lists are empty, since onDisable and onDestroy may destroy more. Each
    // list is swapped out first, so those requests go into a fresh one and not into the one being
    // walked.
    while (!toDestroy_.empty() || !componentsToDestroy_.empty()) {
        std::vector<Component*> comps;
        comps.swap(componentsToDestroy_);
        for (Component* c : comps) {
            if (c->destroyed_) continue;
            if (c->live_) {
                c->object_->scene_->removeLive(*c);
                c->onDisable();
            }
            scheduler.forget(*c);
            // Marked before onDestroy, so that code called from the hook already sees the
            // component as destroyed.
            c->destroyed_ = true;
            scenesChanged();
            if (c->created_) c->onDestroy();
        }
        std::vector<SceneObject*> objs;
        objs.swap(toDestroy_);
        for (SceneObject* o : objs) {
            // An object queued on its own may already have gone with its parent's tree in this
            // pass.
            if (o->destroyed_) continue;
            o->setActive(false);  // onDisable for the whole tree
            // Collects the tree parents first while the list grows. The loop goes by index because
            // push_back may move the storage.
            std::vector<SceneObject*> tree{o};
            for (size_t i = 0; i < tree.size(); ++i)
                for (Transform* ch : tree[i]->transform.children()) tree.push_back(&ch->object());
            for (SceneObject* t : tree) {
                for (auto& c : t->components_) {
                    scheduler.forget(*c);
                    if (!c->destroyed_) {
                        c->destroyed_ = true;
                        scenesChanged();
                        if (c->created_) c->onDestroy();
                    }
                }
                t->destroyed_ = true;
            }
            // Detached, but its memory stays with the scene until it unloads, so stale
            // pointers held by behaviours still see a destroyed object, never freed memory.
            if (o->transform.parent()) {
                auto& sib = o->transform.parent_->children_;
                sib.erase(std::remove(sib.begin(), sib.end(), &o->transform), sib.end());
                o->transform.parent_ = nullptr;
            }
        }
    }
    forEachScene([](Scene& s) { s.compactLive(); });

    // Asynchronous loads: a frame to read the file, the next to switch.
    for (auto& a : asyncLoads_) {
        if (a->progress < 0.9f) {
            a->progress = 0.9f;
        } else if (!a->done) {
            std::string err;
            a->done = true;
            if (loadSceneNow(a->scene, &err)) {
                a->progress = 1.0f;
            } else {
                // A failed load keeps its progress at 0.9 and tells the caller through `failed`
                // and `error`; the current scene goes on.
                a->failed = true;
                a->error = err;
                sceneLoadFailed.invoke(a->scene, err);
            }
        }
    }
    // The caller shares ownership of the record, so its result can still be read after it leaves
    // this list.
    std::erase_if(asyncLoads_, [](auto& a) { return a->done; });
    if (!pendingLoad_.empty()) {
        std::string name, err;
        // Taken out before loading, so a loadScene call from the new scene's hooks stays queued
        // for the next frame.
        name.swap(pendingLoad_);
        if (!loadSceneNow(name, &err)) sceneLoadFailed.invoke(name, err);
    }
    input.endFrame();
}

// ---- scenes -------------------------------------------------------------------------------

const std::vector<std::string>& Engine::buildScenes() {
    if (!buildLoaded_) {
        // Set before the file is read, so a bad build.json is logged once and not on each call.
        // reset() clears it for another try.
        buildLoaded_ = true;
        buildScenes_.clear();
        const auto text = readFile(contentDir / "build.json");
        try {
            if (!text) throw std::runtime_error("cannot be read");
            const json doc = json::parse(*text, nullptr, true, true);
            for (const json& s : doc.at("scenes")) buildScenes_.push_back(s.get<std::string>());
        } catch (const std::exception& e) {
            logError((contentDir / "build.json").string() + ": " + e.what());
        }
    }
    return buildScenes_;
}

int Engine::buildIndexOf(std::string_view name) {
    const auto& b = buildScenes();
    auto it = std::find(b.begin(), b.end(), name);
    // A scene missing from the list gets -1 and can still be loaded by name.
    return it == b.end() ? -1 : static_cast<int>(it - b.begin());
}

void Engine::unloadActive() {
    if (!active_) return;
    // The hooks run while the scene is still whole. After them its routines and queued destroys
    // are dropped, since finishFrame would otherwise follow pointers into freed objects.
    for (auto& h : hooks.sceneUnloading) h(*active_);
    scheduler.forgetScene(*active_);
    toDestroy_.erase(std::remove_if(toDestroy_.begin(), toDestroy_.end(),
                                    [&](SceneObject* o) { return o->scene() == active_.get(); }),
                     toDestroy_.end());
    componentsToDestroy_.erase(std::remove_if(componentsToDestroy_.begin(), componentsToDestroy_.end(),
                                              [&](Component* c) { return c->object().scene() == active_.get(); }),
                               componentsToDestroy_.end());
    // Set while the scene is being freed, so destroy() ignores requests for its objects that come
    // from their onDestroy hooks.
    unloading_ = active_.get();
    active_.reset();
    unloading_ = nullptr;
}

bool Engine::loadSceneNow(std::string_view name, std::string* error) {
    if (inFrame_) {
        // Returns true although nothing is loaded yet; a failure is reported later through
        // sceneLoadFailed.
        loadScene(name);
        return true;
    }
    std::string err;
    // The new tree is built in full before the old scene is touched, so a missing or bad file
    // leaves the current scene running.
    BuiltTree tree;
    if (!safeSceneName(name))
        err = "bad scene name '" + std::string(name) + "'";
    else
        buildSceneFile(contentDir / "scenes" / (std::string(name) + ".json"), *templates_, tree, err);
    if (!err.empty()) {
        logError("scene '" + std::string(name) + "' not loaded: " + err);
        if (error) *error = err;
        return false;
    }
    unloadActive();
    input.clear();
    restartSceneClock();
    // These hooks run between the two scenes, when there is no active one; the sceneLoaded hooks
    // run after the objects are adopted.
    for (auto& h : hooks.sceneLoading) h();
    active_ = std::make_unique<Scene>(*this, std::string(name), buildIndexOf(name));
    active_->adopt(std::move(tree));
    for (auto& h : hooks.sceneLoaded) h(*active_);
    return true;
}

void Engine::restartSceneClock() {
    // A scene plays the same whatever ran before it: its game time and the phase of its physics
    // steps count from its load, and its frame rate is the one it asks for (the level's HUD asks
    // for 30 at its first frame; a fresh process has none). Waits of the persistent objects
    // keep what they have left to wait.
    scheduler.shiftGameTime(-time_);
    // Must follow the shift, which needs the old time. A persistent wait due at 15 when the clock
    // shows 12 moves to 3 and still has three seconds left.
    time_ = fixedTime_ = 0.0;
    targetFrameRate_ = -1;
}

// Holds one name, so of several calls in a frame the last one counts.
void Engine::loadScene(std::string_view name) { pendingLoad_ = std::string(name); }

std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(std::string_view name) {
    auto a = std::make_shared<AsyncLoad>();
    a->scene = std::string(name);
    asyncLoads_.push_back(a);
    return a;
}

std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(int buildIndex) {
    const auto& b = buildScenes();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(b.size())) {
        auto a = std::make_shared<AsyncLoad>();
        // The failed record is returned finished and is not put in the list, so finishFrame does
        // not handle it.
        a->done = a->failed = true;
        a->error = "no scene with build index " + std::to_string(buildIndex);
        logError(a->error);
        sceneLoadFailed.invoke("#" + std::to_string(buildIndex), a->error);
        return a;
    }
    return loadSceneAsync(b[buildIndex]);
}

void Engine::reset() {
    // Goes first, while the persistent scene and the scheduler still exist for the hooks that run.
    // The queues are cleared after both scenes, as their hooks may have added to them.
    unloadActive();
    persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
    scheduler.clear();
    templates_->clear();
    toDestroy_.clear();
    componentsToDestroy_.clear();
    pendingLoad_.clear();
    asyncLoads_.clear();
    buildLoaded_ = false;
    input.clear();
    tape.clear();
    time_ = realTime_ = fixedTime_ = 0.0;
    deltaTime_ = unscaledDeltaTime_ = 0.0f;
    timeScale_ = 1.0f;
    held = heldLastFrame = false;
    targetFrameRate_ = -1;
    frameCount_ = 0;
    inPhysicsStep_ = false;
    inFrame_ = false;
    for (auto resetStatics : staticResets()) resetStatics();
}

// ---- creating and finding -------------------------------------------------------------------

SceneObject* Engine::instantiate(const SceneObject& original, Transform* parent) {
    // Passes the original's world position and rotation, so the copy appears in the same place
    // even under another parent.
    return instantiate(original, original.transform.position(), original.transform.rotation(), parent);
}

SceneObject* Engine::instantiate(const SceneObject& original, vec3 position, quat rotation, Transform* parent) {
    BuiltTree tree = cloneTree(original);
    SceneObject* root = tree.roots.front();
    // Parented before it is placed, so the position and rotation given hold in the world and not
    // relative to the parent.
    if (parent) root->transform.setParent(parent, false);
    root->transform.setPositionAndRotation(position, rotation);
    // The copy joins its parent's scene, else the active one, and the persistent one when no scene
    // is loaded.
    Scene* scene = parent && parent->object().scene() ? parent->object().scene()
                   : active_                          ? active_.get()
                                                      : persistent_.get();
    // The root is already parented, so adopt it without re-parenting.
    scene->adopt(std::move(tree));
    return root;
}

SceneObject* Engine::findWithTag(std::string_view tag) const {
    for (Scene* s : {active_.get(), persistent_.get()}) {
        if (!s) continue;
        for (auto& o : s->objects_)
            if (o->activeInHierarchy() && o->tag == tag) return o.get();
    }
    return nullptr;
}

std::vector<SceneObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (Scene* s : {active_.get(), persistent_.get()}) {
        if (!s) continue;
        for (auto& o : s->objects_)
            if (o->activeInHierarchy() && o->tag == tag) out.push_back(o.get());
    }
    return out;
}

SceneObject* Engine::find(std::string_view path) const {
    // The active scene hides a persistent object with the same path.
    if (active_)
        if (SceneObject* o = active_->find(path)) return o;
    return persistent_->find(path);
}

Component* Engine::findObjectOfType(const TypeInfo& type) const {
    // Answers are remembered until sceneVersion_ changes, so whatever could alter one must change
    // the version, as destroying does through scenesChanged(). A miss is remembered too, as null,
    // and is not searched for again before that.
    if (foundAt_ != sceneVersion_) {
        foundOfType_.clear();
        foundAt_ = sceneVersion_;
    }
    if (auto it = foundOfType_.find(&type); it != foundOfType_.end()) return it->second;
    Component* found = nullptr;
    for (Scene* s : {active_.get(), persistent_.get()}) {
        if (!s || found) continue;
        for (auto& o : s->objects_) {
            if (!o->activeInHierarchy()) continue;
            if ((found = o->get(type))) break;
        }
    }
    foundOfType_.emplace(&type, found);
    return found;
}

std::vector<Component*> Engine::findObjectsOfType(const TypeInfo& type) const {
    std::vector<Component*> out;
    for (Scene* s : {active_.get(), persistent_.get()}) {
        if (!s) continue;
        for (auto& o : s->objects_) {
            if (!o->activeInHierarchy()) continue;
            // Takes each matching component, derived types included, so one object can appear with
            // several; nothing is remembered between calls.
            for (auto& c : o->components())
                if (!c->destroyed() && type.isInstance(c.get())) out.push_back(c.get());
        }
    }
    return out;
}

}  // namespace eng
