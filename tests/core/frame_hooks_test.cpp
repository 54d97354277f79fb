// The engine calls onPhysicsStep, onFrame and afterFrame only on the live components whose type
// overrides them, in the order of the full live list, whatever enabling, disabling and
// destroying did to that order.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "support/engine_fixture.h"

using eng::engine;

namespace {

std::vector<std::string>& trace() {
    static std::vector<std::string> t;
    return t;
}

class HookProbeQuiet : public eng::Component {
    TRACTOR_COMPONENT(HookProbeQuiet)
};

class HookProbeFrame : public eng::Component {
    TRACTOR_COMPONENT(HookProbeFrame)
public:
    void onFrame() override { trace().push_back(object().name + ".onFrame"); }
};

/// Overrides afterFrame and inherits its base's onFrame.
class HookProbeFrameHeir : public HookProbeFrame {
    TRACTOR_COMPONENT(HookProbeFrameHeir)
public:
    void afterFrame() override { trace().push_back(object().name + ".afterFrame"); }
};

class HookProbeStep : public eng::Component {
    TRACTOR_COMPONENT(HookProbeStep)
public:
    void onPhysicsStep() override { trace().push_back(object().name + ".onPhysicsStep"); }
};

void HookProbeQuiet::reflect(eng::Reflect<HookProbeQuiet>&) {}
TRACTOR_REGISTER(HookProbeQuiet);
void HookProbeFrame::reflect(eng::Reflect<HookProbeFrame>&) {}
TRACTOR_REGISTER(HookProbeFrame);
void HookProbeFrameHeir::reflect(eng::Reflect<HookProbeFrameHeir>&) {}
TRACTOR_REGISTER(HookProbeFrameHeir);
void HookProbeStep::reflect(eng::Reflect<HookProbeStep>&) {}
TRACTOR_REGISTER(HookProbeStep);

constexpr unsigned bit(eng::FrameHook h) { return 1u << static_cast<int>(h); }

TEST(FrameHooks, EachTypeNamesTheHooksItOrABaseOverrides) {
    using H = eng::FrameHook;
    EXPECT_EQ(HookProbeQuiet::staticType().frameHooks, 0u);
    EXPECT_EQ(HookProbeFrame::staticType().frameHooks, bit(H::Frame));
    EXPECT_EQ(HookProbeFrameHeir::staticType().frameHooks, bit(H::Frame) | bit(H::AfterFrame));
    EXPECT_EQ(HookProbeStep::staticType().frameHooks, bit(H::PhysicsStep));
}

template <class T>
eng::SceneObject* make(const char* name) {
    eng::SceneObject* o = engine().persistentScene().createObject(name);
    o->add<T>();
    return o;
}

TEST(FrameHooks, CalledInLiveOrderAsComponentsComeAndGo) {
    test_support::freshEngine();
    eng::SceneObject* a = make<HookProbeFrame>("A");
    make<HookProbeQuiet>("Q");
    eng::SceneObject* b = make<HookProbeFrameHeir>("B");
    eng::SceneObject* u = make<HookProbeStep>("U");
    eng::SceneObject* c = make<HookProbeFrame>("C");
    auto frame = [](float dt) {
        trace().clear();
        engine().frame(dt);
        return trace();
    };
    using Trace = std::vector<std::string>;
    frame(0.01f);  // first frames; each frame of 0.02 s after it runs one physics step
    EXPECT_EQ(frame(0.02f), (Trace{"U.onPhysicsStep", "A.onFrame", "B.onFrame", "C.onFrame", "B.afterFrame"}));

    // Re-enabled components go to the end of the live order; destroyed ones leave it.
    a->setActive(false);
    a->setActive(true);
    eng::destroy(c);
    // C is destroyed at the end of this frame, after its hooks.
    EXPECT_EQ(frame(0.02f), (Trace{"U.onPhysicsStep", "B.onFrame", "C.onFrame", "A.onFrame", "B.afterFrame"}));
    b->get<HookProbeFrameHeir>()->setEnabled(false);
    u->setActive(false);
    u->setActive(true);
    EXPECT_EQ(frame(0.02f), (Trace{"U.onPhysicsStep", "A.onFrame"}));
    b->get<HookProbeFrameHeir>()->setEnabled(true);
    EXPECT_EQ(frame(0.02f), (Trace{"U.onPhysicsStep", "A.onFrame", "B.onFrame", "B.afterFrame"}));
    EXPECT_EQ(frame(0.0f), (Trace{"A.onFrame", "B.onFrame", "B.afterFrame"}));
    engine().reset();
}

}  // namespace
