// The engine: scenes, the frame loop, time and the shared services (scheduler, input).
//
// Order of one frame (frame()):
//   0. frameStart hooks (the UI's input pass); while the tape plays, the frame's taped events are
//      raised after them and its taped time scale is used (input_tape.h);
//   1. onFirstFrame of components that became live since the last frame;
//   2. physics steps of 0.02 s game time, as many as the game time asks for (capped): each runs
//      onPhysicsStep of started components, then the simulate hooks (the physics world steps and
//      delivers trigger and contact hooks);
//   3. onFirstFrame of components that became live during the steps;
//   4. onFrame;
//   5. delayed calls and timed routines that are due (then, while the tape plays, the frame's
//      late events: what a routine raised in the recorded frame);
//   6. afterFrame;
//   7. render hooks;
//   8. objects destroyed during the frame are destroyed; a requested scene load happens.
// Components get onCreate when their object is first active (scene load, creation from a
// template or first activation), then onEnable. Deactivating runs onDisable at once.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/input_tape.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/core/scheduler.h"
#include "platform/core/signal.h"

namespace eng {

class TemplateLibrary;

/// Progress of an asynchronous scene load.
struct AsyncLoad {
    std::string scene;
    float progress = 0.0f;  ///< 0..1; 1 once the scene is active
    bool done = false;
    bool failed = false;
    std::string error;  ///< why, when failed
};

class Engine {
public:
    Engine();
    ~Engine();

    // ---- frame --------------------------------------------------------------------------
    /// Runs one frame that took `realSeconds` of real time; without `render` the render hooks are
    /// left out (a replay skipping ahead).
    void frame(float realSeconds, bool render = true);
    /// Runs the render hooks alone: draws the scenes as they stand, without a frame (a replay
    /// viewer that is paused, or between the replay's frames).
    void present();
    /// Runs frames of the fixed frame time until `gameSeconds` of game time have passed (at
    /// time scale 0, until as many real seconds have passed).
    void advance(double gameSeconds);
    void applicationPause(bool paused);
    /// Frame time used headless and by advance(): 1/target frame rate, or 1/60 without one.
    float fixedFrameTime() const;

    // ---- scenes -------------------------------------------------------------------------
    Scene* activeScene() const { return active_.get(); }
    Scene& persistentScene() { return *persistent_; }
    /// Loads a scene at once, replacing the active one; false with `error` set on failure (the
    /// active scene is then kept). Called from inside a frame (a hook), the switch waits for
    /// the end of the frame, since the scene being replaced is still in use. The new scene
    /// starts at game time 0 with no target frame rate, as in a fresh process.
    bool loadSceneNow(std::string_view name, std::string* error = nullptr);
    /// Loads a scene at the end of the current frame.
    void loadScene(std::string_view name);
    /// A load asked for from a frame (loadScene, loadSceneAsync, or loadSceneNow from a hook)
    /// failed: the scene's name and why. The active scene stays; the game decides what the
    /// player sees instead.
    Signal<const std::string&, const std::string&> sceneLoadFailed;
    /// Loads a scene over the next frames; the returned progress can be shown.
    std::shared_ptr<AsyncLoad> loadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncLoad> loadSceneAsync(int buildIndex);
    /// The scenes of content/build.json in build order.
    const std::vector<std::string>& buildScenes();
    int buildIndexOf(std::string_view name);
    /// Unloads everything (scenes, persistent objects, pending calls), resets the clocks and,
    /// once the last hooks have run, the static state of every class that registered a reset.
    void reset();
    /// Registers a function that puts a class's static fields back to their start values, as a
    /// fresh process has them; reset() calls it. Through TRACTOR_STATIC_RESET, once per class.
    static void registerStaticReset(void (*resetStatics)());

    // ---- content ------------------------------------------------------------------------
    std::filesystem::path contentDir;
    TemplateLibrary& templates() { return *templates_; }

    // ---- time ---------------------------------------------------------------------------
    // Read-only views of the clock: the frame loop advances it, and the two setters below (with
    // their bounds) are the only other writers. Behaviours read it through Time (time.h).
    const double& time = time_;  ///< game time since the active scene was loaded
    const double& realTime = realTime_;
    const float& deltaTime = deltaTime_;
    const float& unscaledDeltaTime = unscaledDeltaTime_;
    const float& timeScale = timeScale_;
    const float& fixedDeltaTime = fixedDeltaTime_;  ///< the physics step
    const float& maxDeltaTime = maxDeltaTime_;      ///< frame time cap: a stall fires no hundreds of steps
    const int& targetFrameRate = targetFrameRate_;
    const uint64_t& frameCount = frameCount_;
    const bool& inPhysicsStep = inPhysicsStep_;
    /// Game time runs at `scale` times real time; below 0 counts as 0 (stopped).
    void setTimeScale(float scale);
    /// The frame rate asked for (it sets the headless frame time) until the next scene load; -1
    /// for none.
    void setTargetFrameRate(int fps);
    /// Set by the game to end the program (the windowed loop stops after the frame).
    bool quitRequested = false;
    /// Wall-clock cost of this frame's physics steps (onPhysicsStep and the simulation), and
    /// their number; diagnostics only (the F3 overlay), never game logic.
    double physicsMs = 0.0;
    int physicsSteps = 0;

    // ---- services -----------------------------------------------------------------------
    Input input;
    /// What reaches the scenes from outside, recorded or played back (replays).
    InputTape tape;
    Scheduler scheduler{*this};

    /// Hooks through which platform modules join the frame.
    struct Hooks {
        std::vector<std::function<void()>> frameStart;             ///< before anything else
        std::vector<std::function<void(Scene&, float)>> simulate;  ///< per physics step and scene
        std::vector<std::function<void()>> render;
        std::vector<std::function<void(Scene&)>> sceneUnloading;
        std::vector<std::function<void()>> sceneLoading;       ///< a new scene is about to be adopted
        std::vector<std::function<void(Scene&)>> sceneLoaded;  ///< its roots are created and enabled
    } hooks;

    /// Creates a copy of `original` (a template root or a scene object) in the active scene.
    SceneObject* instantiate(const SceneObject& original, Transform* parent = nullptr);
    SceneObject* instantiate(const SceneObject& original, vec3 position, quat rotation, Transform* parent = nullptr);
    /// Destroys the object (and its children) at the end of the frame.
    void destroy(SceneObject* obj);
    void destroy(Component* c);

    // ---- finding -------------------------------------------------------------------------
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    /// Object by path from the root of the active scene, then of the persistent objects.
    SceneObject* find(std::string_view path) const;
    /// The first live component of the type in scene order; remembered per type until the
    /// scenes change (behaviours ask for the same few managers every frame).
    Component* findObjectOfType(const TypeInfo& type) const;
    std::vector<Component*> findObjectsOfType(const TypeInfo& type) const;
    /// Grows on every change that can alter what a search of the scenes finds: an object
    /// turning active or inactive or moving to another parent, a component added or
    /// destroyed, objects moving between scenes, a scene unloading. An answer remembered with
    /// it holds while it stays the same.
    uint64_t sceneVersion() const { return sceneVersion_; }

private:
    friend class SceneObject;
    friend class Scene;
    void scenesChanged() { ++sceneVersion_; }
    void firstFrames(Scene& s);
    void finishFrame();
    void unloadActive();
    void restartSceneClock();
    bool activateLoaded(std::string_view name);
    void runPhysicsSteps();
    void forEachScene(const std::function<void(Scene&)>& fn);

    double time_ = 0.0;
    double realTime_ = 0.0;
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    float timeScale_ = 1.0f;
    float fixedDeltaTime_ = 0.02f;
    float maxDeltaTime_ = 0.1f;
    int targetFrameRate_ = -1;
    uint64_t frameCount_ = 0;
    bool inPhysicsStep_ = false;

    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<TemplateLibrary> templates_;
    std::vector<SceneObject*> toDestroy_;
    std::vector<Component*> componentsToDestroy_;
    Scene* unloading_ = nullptr;  // the active scene while it is being destroyed
    uint64_t sceneVersion_ = 0;
    mutable std::unordered_map<const TypeInfo*, Component*> foundOfType_;
    mutable uint64_t foundAt_ = 0;
    std::string pendingLoad_;
    std::vector<std::shared_ptr<AsyncLoad>> asyncLoads_;
    std::vector<std::string> buildScenes_;
    bool buildLoaded_ = false;
    double fixedTime_ = 0.0;
    bool inFrame_ = false;
};

Engine& engine();

template <class T>
T* findObjectOfType() {
    return static_cast<T*>(engine().findObjectOfType(T::staticType()));
}
template <class T>
std::vector<T*> findObjectsOfType() {
    std::vector<T*> out;
    for (Component* c : engine().findObjectsOfType(T::staticType())) out.push_back(static_cast<T*>(c));
    return out;
}
inline SceneObject* findWithTag(std::string_view tag) { return engine().findWithTag(tag); }
inline void destroy(SceneObject* o) { engine().destroy(o); }
inline SceneObject* instantiate(const SceneObject& o, vec3 p, quat q, Transform* parent = nullptr) {
    return engine().instantiate(o, p, q, parent);
}

}  // namespace eng

/// Registers `fn` as the static reset of `Type` at start-up (in Type's .cpp, in its namespace).
#define TRACTOR_STATIC_RESET(Type, fn) \
    [[maybe_unused]] static const bool tractorStaticReset_##Type = (::eng::Engine::registerStaticReset(fn), true)
