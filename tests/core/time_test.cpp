// Delayed calls and timed routines under the time scales the game uses (1, 0.001 while paused
// behind a menu, 0 while an ad shows).
#include "platform/core/time.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/log.h"
#include "recorder.h"
#include "support/engine_fixture.h"

using eng::engine;

namespace {

// The scale is applied only once the scene is loaded, so the load itself runs at whatever scale
// the fresh engine has. The returned reference points at the component on the scene's object "A",
// so it is good only while that object exists; a test that loads another scene must not go on
// using it.
Recorder& setUp(float scale) {
    test_support::freshEngine();
    EXPECT_TRUE(engine().loadSceneNow("core_lifecycle"));
    engine().setTimeScale(scale);
    return *engine().find("A")->get<Recorder>();
}

// Both branches note the real clock, so the end of a game-time wait can be compared with real
// seconds. The pointer is written after the wait, so its target must outlive the routine; callers
// start it at -1, which means "not resumed yet".
eng::Routine waitThenMark(bool realTime, float seconds, double* resumedAtReal) {
    if (realTime)
        co_await eng::waitRealSeconds(seconds);
    else
        co_await eng::waitSeconds(seconds);
    *resumedAtReal = eng::Time::realTime();
}

struct Case {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    float scale;
    bool realWait;
    double runRealSeconds;      // how long to run frames
    double expectResumeAtReal;  // < 0: must not resume
};

class RoutineScale : public ::testing::TestWithParam<Case> {};

TEST_P(RoutineScale, ResumesWhenItsClockSaysSo) {
    const Case& c = GetParam();
    Recorder& a = setUp(c.scale);
    double resumed = -1;
    a.startRoutine(waitThenMark(c.realWait, 1.0f, &resumed));
    // Frames are fed as 1/60 s of real time, whatever the scale. A wait can only be seen to end on
    // a frame, hence the tolerance of two frames, about 0.033 s.
    const float dt = 1.0f / 60.0f;
    while (engine().realTime < c.runRealSeconds) engine().frame(dt);
    if (c.expectResumeAtReal < 0) {
        EXPECT_LT(resumed, 0) << "resumed at " << resumed;
    } else {
        EXPECT_NEAR(resumed, c.expectResumeAtReal, 2 * dt);
    }
}

// A game wait of 1 s at scale 0.001 takes 1 / 0.001 = 1000 real seconds, so that case runs for
// 1003. At scale 0 the game clock stands still, and 100 s is just a bound on how long to watch.
// The real waits end after 1 s at either scale.
INSTANTIATE_TEST_SUITE_P(Core, RoutineScale,
                         ::testing::Values(Case{"GameWaitScale1", 1.0f, false, 3.0, 1.0},
                                           Case{"GameWaitScaleThousandth", 0.001f, false, 1003.0, 1000.0},
                                           Case{"GameWaitScaleZeroNeverEnds", 0.0f, false, 100.0, -1.0},
                                           Case{"RealWaitScaleZero", 0.0f, true, 3.0, 1.0},
                                           Case{"RealWaitScaleThousandth", 0.001f, true, 3.0, 1.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DelayedCall, FollowsGameTimeAndStopsAtScaleZero) {
    Recorder& a = setUp(1.0f);
    a.invoke("Ping", 1.0f);
    EXPECT_TRUE(a.isInvoking("Ping"));
    engine().advance(0.9);
    EXPECT_TRUE(a.isInvoking("Ping"));
    // 0.1 s of the delay is left here. The 600 frames below are 10 real seconds, which would use
    // it up many times over if the call followed the real clock.
    engine().setTimeScale(0.0f);
    for (int i = 0; i < 600; ++i) engine().frame(1.0f / 60.0f);
    EXPECT_TRUE(a.isInvoking("Ping"));
    engine().setTimeScale(1.0f);
    // 0.9 + 0.2 = 1.1 s of game time, past the 1 s delay.
    engine().advance(0.2);
    EXPECT_FALSE(a.isInvoking("Ping"));
}

TEST(DelayedCall, RunsWhileItsObjectIsInactiveAndCancels) {
    Recorder& a = setUp(1.0f);
    // Two calls of the same name may be pending together. At 0.55 s only the first is due; the
    // cancel by name must then remove the second, or it would fire at 0.6 s, within the last
    // advance.
    a.invoke("Ping", 0.5f);
    a.invoke("Ping", 0.6f);
    a.object().setActive(false);  // a deactivated behaviour still gets its delayed calls
    Recorder::trace().clear();
    engine().advance(0.55);
    EXPECT_EQ(Recorder::trace(), std::vector<std::string>{"A.Ping"});
    a.cancelInvoke("Ping");
    engine().advance(0.5);
    EXPECT_EQ(Recorder::trace().size(), 1u);
}

TEST(DelayedCall, UnknownOperationIsRefusedWithALogLine) {
    Recorder& a = setUp(1.0f);
    a.invoke("NoSuchOp", 0.1f);
    EXPECT_FALSE(a.isInvoking("NoSuchOp"));
    // Stops the test here if the log is empty, since back() on an empty container is undefined.
    ASSERT_FALSE(eng::log().recent().empty());
    EXPECT_NE(eng::log().recent().back().find("NoSuchOp"), std::string::npos);
}

eng::Routine blink(int* ticks) {
    for (;;) {
        ++*ticks;
        co_await eng::waitSeconds(0.3f);
    }
}

TEST(Routine, EndsWhenItsObjectIsDeactivatedAndNextFrameWaitsOneFrame) {
    Recorder& a = setUp(1.0f);
    int ticks = 0;
    a.startRoutine(blink(&ticks));
    EXPECT_EQ(ticks, 1);  // runs at once to its first wait
    engine().advance(1.0);
    // Ticks at 0, 0.3, 0.6 and 0.9 s; the fifth would come at 1.2 s, inside the second advance,
    // which is how a routine still running would show.
    EXPECT_EQ(ticks, 4);
    a.object().setActive(false);
    engine().advance(1.0);
    EXPECT_EQ(ticks, 4);

    a.object().setActive(true);
    bool resumed = false;
    // The flag is passed as a parameter because a coroutine copies its parameters into its own
    // frame. Captures would stay in the lambda object, which the routine does not keep alive.
    auto once = [](bool* r) -> eng::Routine {
        co_await eng::nextFrame();
        *r = true;
    };
    a.startRoutine(once(&resumed));
    EXPECT_FALSE(resumed);
    engine().frame(0.01f);
    EXPECT_TRUE(resumed);
}

// What a scene plays must not depend on what ran before it: each scene load starts the game
// clock, the phase of the physics steps and the frame rate afresh, while the persistent objects'
// waits keep the time they had left.
TEST(SceneClock, EachSceneStartsAtZeroAndPersistentWaitsKeepTheirRest) {
    test_support::freshEngine();
    auto& kept = *engine().persistentScene().createObject("Kept")->add<Recorder>();
    kept.label = "Kept";
    ASSERT_TRUE(engine().loadSceneNow("core_lifecycle"));
    // A rate other than the default, so that the return to -1 after the next load can be seen.
    eng::Time::setTargetFrameRate(30);
    engine().advance(1.3);
    kept.invoke("Ping", 1.0f);
    double resumed = -1;
    kept.startRoutine(waitThenMark(false, 1.0f, &resumed));
    // Uses 0.4 s of both waits, so each carries 0.6 s into the next scene.
    engine().advance(0.4);

    ASSERT_TRUE(engine().loadSceneNow("core_other"));
    EXPECT_EQ(engine().time, 0.0);
    EXPECT_EQ(engine().targetFrameRate, -1);
    EXPECT_FLOAT_EQ(engine().fixedFrameTime(), 1.0f / 60.0f);
    // One frame is 0.0167 s, short of the 0.02 s step; two make 0.0333 s, enough for one step.
    // Time left over from the old scene would bring the first step forward.
    engine().frame(engine().fixedFrameTime());
    EXPECT_EQ(engine().physicsSteps, 0) << "the first step is 0.02 s into the scene";
    engine().frame(engine().fixedFrameTime());
    EXPECT_EQ(engine().physicsSteps, 1);

    Recorder::trace().clear();
    // Two frames have run since the load, so taking them off the real clock gives the moment of
    // the load.
    const double realAtLoad = engine().realTime - 2.0 / 60.0;
    // With those two frames this makes 0.533 s, just short of the 0.6 s left; the 0.2 s further on
    // brings it to 0.733 s.
    engine().advance(0.5);
    EXPECT_TRUE(kept.isInvoking("Ping"));
    EXPECT_LT(resumed, 0.0);
    engine().advance(0.2);
    EXPECT_FALSE(kept.isInvoking("Ping"));
    EXPECT_NE(std::find(Recorder::trace().begin(), Recorder::trace().end(), "Kept.Ping"), Recorder::trace().end());
    EXPECT_NEAR(resumed - realAtLoad, 0.6, 2.0 / 60.0);
}

TEST(FrameTime, LongStallIsCappedAndPhysicsStepsAreFixed) {
    setUp(1.0f);
    int steps = 0;
    engine().hooks.simulate.push_back([&](eng::Scene&, float dt) {
        EXPECT_FLOAT_EQ(dt, 0.02f);
        ++steps;
    });
    engine().frame(5.0f);  // a 5 s stall
    EXPECT_FLOAT_EQ(eng::Time::deltaTime(), engine().maxDeltaTime);
    // Capped: the 0.1 s frame is five steps of 0.02 s, not 250, and the two scenes take each.
    EXPECT_EQ(engine().physicsSteps, 5);
    EXPECT_EQ(steps, 2 * 5);
    // The hook holds a reference to the local counter, so it must be gone before this test
    // returns.
    engine().hooks.simulate.clear();
}

}  // namespace
