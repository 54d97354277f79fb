// The order of hook calls, pinned down scenario by scenario.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/template_library.h"
#include "recorder.h"
#include "support/engine_fixture.h"

using eng::engine;
using Trace = std::vector<std::string>;

namespace {

// Everything is reset before the load, so the trace begins with the hooks the load itself raises.
// A failed ASSERT here returns from this helper only; the calling test records the failure and
// carries on.
void loadFixture(const char* scene) {
    test_support::freshEngine();
    Recorder::action() = nullptr;
    Recorder::trace().clear();
    std::string err;
    ASSERT_TRUE(engine().loadSceneNow(scene, &err)) << err;
}

// The lookup has to reach inactive objects too: the scenarios call obj("B") while B is still
// switched off. The path must name an object that exists at that moment.
eng::SceneObject& obj(const char* path) {
    eng::SceneObject* o = engine().find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
}

/// Runs the body, then returns the trace it produced.
Trace traceOf(const std::function<void()>& body) {
    // Clearing first drops whatever the load and the setup wrote. The result is a copy, so hooks
    // that run later do not change it.
    Recorder::trace().clear();
    body();
    return Recorder::trace();
}

// Frames of 0.01 s: the first frame runs no physics step, the second runs one.
constexpr float kShort = 0.01f;

struct Scenario {
    const char* name;
    std::function<void()> setup;  // after the scene has loaded; its trace is discarded
    std::function<void()> run;
    Trace expected;
};

class Lifecycle : public ::testing::TestWithParam<Scenario> {};

// The order matters: load, then setup, then the traced run. The action is reset at the end because
// it is static in Recorder and would otherwise outlive the scenario that set it.
TEST_P(Lifecycle, HookOrder) {
    const Scenario& s = GetParam();
    loadFixture("core_lifecycle");
    if (s.setup) s.setup();
    EXPECT_EQ(traceOf(s.run), s.expected);
    Recorder::action() = nullptr;
}

// In the expected traces A is active from the start, B is inactive with a child BC, T comes from
// the template and C belongs to core_other. The lists pin the order between objects as well as
// between hooks, so a change to the scene order breaks them just as a change to the hook order
// does.
const Scenario kScenarios[] = {
    {"SceneLoadActiveAndInactive",
     nullptr,
     [] {
         // The scene is loaded again inside the run because traceOf has thrown away the hooks of
         // the first load. The fresh engine also restarts the physics time, which is why the first
         // short frame has no step and the second has one.
         loadFixture("core_lifecycle");
         engine().frame(kShort);
         engine().frame(kShort);
     },
     {"A.onCreate", "A.onEnable", "A.onFirstFrame", "A.onFrame", "A.afterFrame", "A.onPhysicsStep", "A.onFrame",
      "A.afterFrame"}},
    {"FirstFrameBeforeFirstPhysicsStep",
     nullptr,
     [] {
         loadFixture("core_lifecycle");
         // One frame long enough for two physics steps: onFirstFrame still comes before both, and
         // onFrame runs once, after them.
         engine().frame(0.05f);
     },
     {"A.onCreate", "A.onEnable", "A.onFirstFrame", "A.onPhysicsStep", "A.onPhysicsStep", "A.onFrame", "A.afterFrame"}},
    {"ActivationOfInactiveObject",
     [] { engine().frame(kShort); },
     [] {
         // onCreate and onEnable run inside setActive, B before its child, while onFirstFrame
         // waits for the next frame. The setup already spent one short frame, so this frame also
         // runs a physics step, and the newly active objects take part in it.
         obj("B").setActive(true);
         engine().frame(kShort);
     },
     {"B.onCreate", "B.onEnable", "BC.onCreate", "BC.onEnable", "B.onFirstFrame", "BC.onFirstFrame", "A.onPhysicsStep",
      "B.onPhysicsStep", "BC.onPhysicsStep", "A.onFrame", "B.onFrame", "BC.onFrame", "A.afterFrame", "B.afterFrame",
      "BC.afterFrame"}},
    {"SecondActivationRunsNoSecondCreate",
     [] {
         // No frame is needed between the two calls: the first one already uses up onCreate, so
         // the run sees only onEnable.
         obj("B").setActive(true);
         obj("B").setActive(false);
     },
     [] { obj("B").setActive(true); },
     {"B.onEnable", "BC.onEnable"}},
    {"CreationFromTemplateDuringHook",
     [] { engine().frame(kShort); },
     [] {
         Recorder::action() = [](Recorder& r, const std::string& hook) {
             // Without the check for "Thing" the second frame would make another copy. The copy is
             // created in the middle of A's onFrame and gets no frame hooks until the next frame,
             // which begins with its onFirstFrame.
             if (r.label == "A" && hook == "onFrame" && !engine().find("Thing")) {
                 std::string err;
                 eng::SceneObject* tpl = engine().templates().get("core_thing", err);
                 eng::instantiate(*tpl, {0, 0, 0}, eng::kIdentity);
             }
         };
         engine().frame(kShort);
         engine().frame(kShort);
     },
     {"A.onPhysicsStep", "A.onFrame", "T.onCreate", "T.onEnable", "A.afterFrame", "T.onFirstFrame", "A.onFrame",
      "T.onFrame", "A.afterFrame", "T.afterFrame"}},
    {"DeactivationInsideHook",
     [] {
         obj("B").setActive(true);
         engine().frame(kShort);
     },
     [] {
         Recorder::action() = [](Recorder& r, const std::string& hook) {
             // onDisable runs at once, inside A's onFrame. B and BC come after A in the order, so
             // they lose onFrame and afterFrame in this same frame.
             if (r.label == "A" && hook == "onFrame") obj("B").setActive(false);
         };
         engine().frame(kShort);
     },
     {"A.onPhysicsStep", "B.onPhysicsStep", "BC.onPhysicsStep", "A.onFrame", "B.onDisable", "BC.onDisable",
      "A.afterFrame"}},
    {"DestroyHappensAtEndOfFrame",
     [] {
         obj("B").setActive(true);
         engine().frame(kShort);
         engine().frame(kShort);
     },
     [] {
         Recorder::action() = [](Recorder& r, const std::string& hook) {
             // The destroy is only queued here, so B and BC still get onFrame and afterFrame. Two
             // short frames in the setup have used up the physics time, so this frame has no step.
             if (r.label == "A" && hook == "onFrame") eng::destroy(&obj("B"));
         };
         engine().frame(kShort);
     },
     {"A.onFrame", "B.onFrame", "BC.onFrame", "A.afterFrame", "B.afterFrame", "BC.afterFrame", "B.onDisable",
      "BC.onDisable", "B.onDestroy", "BC.onDestroy"}},
    {"DelayedCallOfZeroRunsOnALaterFrame",
     nullptr,
     [] {
         Recorder::action() = [](Recorder& r, const std::string& hook) {
             // A delay of zero asked for in the first frame does not run in that frame. It runs in
             // the second one, after onFrame and before afterFrame.
             if (r.label == "A" && hook == "onFirstFrame") r.invoke("Ping", 0.0f);
         };
         engine().frame(kShort);
         engine().frame(kShort);
     },
     {"A.onFirstFrame", "A.onFrame", "A.afterFrame", "A.onPhysicsStep", "A.onFrame", "A.Ping", "A.afterFrame"}},
    {"PersistentObjectSurvivesSceneLoad",
     [] { obj("A").makePersistent(); },
     [] {
         // A gets neither onDisable nor onDestroy from the load. No frame ran in the setup, so its
         // onFirstFrame is still pending and comes after C's, because persistent objects follow
         // the scene's own.
         ASSERT_TRUE(engine().loadSceneNow("core_other"));
         engine().frame(kShort);
     },
     {"C.onCreate", "C.onEnable", "C.onFirstFrame", "A.onFirstFrame", "C.onFrame", "A.onFrame", "C.afterFrame",
      "A.afterFrame"}},
    {"SceneUnloadDisablesThenDestroys",
     [] { obj("B").setActive(true); },
     [] { ASSERT_TRUE(engine().loadSceneNow("core_other")); },
     {"A.onDisable", "B.onDisable", "BC.onDisable", "A.onDestroy", "B.onDestroy", "BC.onDestroy", "C.onCreate",
      "C.onEnable"}},
};

// The scenario's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Core, Lifecycle, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LifecycleTest, CopyOfTemplatePointsAtItsOwnChildren) {
    loadFixture("core_lifecycle");
    std::string err;
    eng::SceneObject* tpl = engine().templates().get("core_thing", err);
    ASSERT_NE(tpl, nullptr) << err;
    eng::SceneObject* copy = eng::instantiate(*tpl, {1, 2, 3}, eng::kIdentity);
    auto* rec = copy->get<Recorder>();
    ASSERT_NE(rec, nullptr);
    // The reference inside the template must be remapped to the copy's own child; a plain copy of
    // the pointer would still lead to the template's child.
    EXPECT_EQ(rec->other, &copy->transform.find("Inner")->object());
    EXPECT_NE(rec->other, &tpl->transform.find("Inner")->object());
    EXPECT_FLOAT_EQ(copy->transform.position().y, 2.0f);
    EXPECT_FALSE(tpl->activeInHierarchy());  // the template itself never runs
}

TEST(LifecycleTest, DelayedCallsOfDestroyedComponentsAreDropped) {
    loadFixture("core_lifecycle");
    auto* a = obj("A").get<Recorder>();
    // The delay is longer than the short frame at whose end A is destroyed, so the call is still
    // waiting when its component goes.
    a->invoke("Ping", 0.5f);
    eng::destroy(&obj("A"));
    engine().frame(kShort);
    // Drops the hooks of A's own destruction, so that a late Ping would be the only thing left to
    // see. The second that follows is well past the delay of 0.5.
    Recorder::trace().clear();
    engine().advance(1.0);
    EXPECT_TRUE(Recorder::trace().empty());
}

TEST(LifecycleTest, AnObjectDestroyedWhileItsSceneUnloadsGoesWithTheScene) {
    // A's onDestroy destroys B (as a ghost takes its trolley along) while the scene unloads: B was
    // queued and freed with the scene, and the next frame's destroying step crashed on it.
    loadFixture("core_lifecycle");
    Recorder::action() = [](Recorder& r, const std::string& hook) {
        if (r.label == "A" && hook == "onDestroy") eng::destroy(r.other);
    };
    ASSERT_TRUE(engine().loadSceneNow("core_other"));
    Recorder::action() = nullptr;
    engine().frame(kShort);
    EXPECT_EQ(engine().activeScene()->name(), "core_other");
}

TEST(LifecycleTest, ReloadByBuildIndexKeepsOnlyPersistentObjects) {
    loadFixture("core_lifecycle");
    obj("A").makePersistent();
    // The call only starts the load: the first frame leaves it unfinished and the second completes
    // it.
    auto load = engine().loadSceneAsync(engine().activeScene()->buildIndex());
    EXPECT_FALSE(load->done);
    engine().frame(kShort);
    EXPECT_LT(load->progress, 1.0f);
    engine().frame(kShort);
    EXPECT_TRUE(load->done);
    EXPECT_FLOAT_EQ(load->progress, 1.0f);
    EXPECT_EQ(engine().activeScene()->name(), "core_lifecycle");
    // The fresh copy of A and the persistent one both exist; B is inactive again.
    EXPECT_EQ(eng::findObjectsOfType<Recorder>().size(), 2u);
    // Being inactive also keeps the Recorders of B and its child out of the count of 2 above.
    EXPECT_FALSE(obj("B").activeSelf());
}

TEST(LifecycleTest, FindObjectOfTypeFollowsTheScene) {
    // The answer is remembered between changes: every change that alters it must show.
    loadFixture("core_lifecycle");
    auto first = [] { return eng::findObjectOfType<Recorder>(); };
    Recorder* a = obj("A").get<Recorder>();
    Recorder* b = obj("B").get<Recorder>();
    EXPECT_EQ(first(), a);
    obj("A").setActive(false);
    EXPECT_EQ(first(), nullptr);  // B and its child are inactive
    obj("B").setActive(true);
    EXPECT_EQ(first(), b);
    obj("A").setActive(true);
    EXPECT_EQ(first(), a);  // scene order, not the order of activation
    // This destroys the component, not its object, and takes effect at the end of the frame, hence
    // the frame before asking again.
    engine().destroy(a);
    engine().frame(kShort);
    EXPECT_EQ(first(), b);
    eng::SceneObject* c = engine().activeScene()->createObject("C");
    // C has no Recorder yet, and once it gets one it comes after B in scene order. B therefore has
    // to go before C's can be the answer.
    EXPECT_EQ(first(), b);
    auto* added = c->add<Recorder>();
    eng::destroy(&obj("B"));
    engine().frame(kShort);
    EXPECT_EQ(first(), added);  // B's child went with it
    c->makePersistent();
    EXPECT_EQ(first(), added);
    std::string err;
    ASSERT_TRUE(engine().loadSceneNow("core_lifecycle", &err)) << err;
    EXPECT_EQ(first(), obj("A").get<Recorder>());  // the new scene comes before the persistent one
}

}  // namespace
