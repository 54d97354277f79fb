// The input tape: a run played back from it sees, frame by frame, what the recorded run saw (the
// keys and their edges, the time scale, the answers, each step's driving inputs), and the events
// are raised where they happened: an input-pass event before the frame's behaviours, a routine's
// after the frame's routines.
#include "platform/core/input_tape.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_hold.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "support/engine_fixture.h"

namespace {

std::vector<std::string>& seen() {
    static std::vector<std::string> lines;
    return lines;
}

void note(const std::string& what) {
    seen().push_back("frame " + std::to_string(eng::engine().frameCount) + ": " + what);
}

}  // namespace

/// While the tape records it does what the game's modules do (an event in the frame's input pass
/// comes from the test's frameStart hook; it raises one from a routine, asks a question and drives
/// each step); in every frame it writes down what it sees.
class TapeWatcher : public eng::Component {
    TRACTOR_COMPONENT(TapeWatcher)
public:
    int steps = 0;
    void onPhysicsStep() override {
        eng::InputTape& tape = eng::engine().tape;
        eng::StepInput in{};
        if (tape.recording()) {
            in = {0.1f * static_cast<float>(steps), 1.0f, -0.25f, 0.0f, 0.0f};
            tape.recordStep(in);
        } else {
            tape.playStep(in);
        }
        ++steps;
        note("step " + std::to_string(in[0]));
    }
    void onFrame() override {
        const eng::Input& in = eng::engine().input;
        std::ostringstream s;
        s << "W " << int(in.keyBits(eng::Key::W)) << " Start " << int(in.padBits(eng::PadButton::Start)) << " scale "
          << eng::engine().timeScale << " dt " << eng::engine().deltaTime << " ready "
          << eng::engine().tape.answer("ready", eng::engine().frameCount < 3);
        note(s.str());
        if (eng::engine().frameCount == 2) startRoutine(late());
    }

private:
    eng::Routine late() {
        eng::engine().tape.recordEvent("test", "late", 2.0f);
        if (eng::engine().tape.recording()) note("event late");
        co_return;
    }
};

void TapeWatcher::reflect(eng::Reflect<TapeWatcher>&) {}
TRACTOR_REGISTER(TapeWatcher);

namespace {

TEST(InputTape, APlayedRunSeesWhatTheRecordedOneSaw) {
    test_support::freshEngine();
    eng::Engine& e = eng::engine();
    auto* watcher = e.persistentScene().createObject("Watcher")->add<TapeWatcher>();
    // The frame's input pass: a press on frame 2, and the time scale of a pause on frame 3.
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        e.hooks.frameStart.push_back([] {
            eng::Engine& en = eng::engine();
            if (!en.tape.recording()) return;
            if (en.frameCount + 1 == 2) {
                en.tape.recordEvent("ui", "HUD/Start");
                note("event early");
            }
            if (en.frameCount + 1 == 3) en.setTimeScale(0.5f);
            // A full-screen ad holds the game over frames 4 and 5 (the one that ends the hold
            // hides its input too): a replay, with no ad, holds where the drive was held.
            if (en.frameCount + 1 == 4) eng::holdGame(true);
            if (en.frameCount + 1 == 5) eng::holdGame(false);
        });
    }
    e.tape.onEvent("ui", [](const eng::TapeEvent& ev) { note("raised " + ev.subject); });
    e.tape.onEvent("test",
                   [](const eng::TapeEvent& ev) { note("raised " + ev.subject + " " + std::to_string(ev.value)); });

    const float durations[] = {0.02f, 0.021f, 0.02f, 0.04f, 0.03f};
    // Each run starts as a scene load starts it (the clock and the phase of the steps at 0).
    ASSERT_TRUE(e.loadSceneNow("core_lifecycle"));
    e.tape.record();
    for (int i = 0; i < 5; ++i) {
        if (i == 0) e.input.setKey(eng::Key::W, true);
        if (i == 1) e.input.setPad(eng::PadButton::Start, true);
        if (i == 3) e.input.setKey(eng::Key::W, false);
        e.frame(durations[i]);
    }
    e.tape.stop();
    const std::vector<std::string> recorded = seen();
    ASSERT_EQ(e.tape.frames.size(), 5u);
    std::vector<std::string> frameLines;
    for (const std::string& line : recorded)
        if (line.find(" W ") != std::string::npos) frameLines.push_back(line.substr(line.find(':')));
    ASSERT_EQ(frameLines.size(), 5u);
    EXPECT_EQ(frameLines[3].substr(0, 13), ": W 0 Start 0") << "a held frame's behaviours see no keys";
    EXPECT_NE(frameLines[3].find(" dt 0 "), std::string::npos) << "nor any game time";
    EXPECT_EQ(frameLines[4].substr(0, 13), ": W 0 Start 0") << "the frame that ends the hold sees none either";
    EXPECT_EQ(frameLines[4].find(" dt 0 "), std::string::npos) << "but its time runs";
    EXPECT_EQ(e.tape.frames[2].timeScale, 0.5f);
    ASSERT_EQ(e.tape.events.size(), 2u);
    EXPECT_FALSE(e.tape.events[0].late);
    EXPECT_TRUE(e.tape.events[1].late);

    // Another run from the same start, with nothing but the tape.
    seen().clear();
    e.setTimeScale(1.0f);
    e.input.clear();
    watcher->steps = 0;
    const uint64_t firstFrame = e.frameCount;
    ASSERT_TRUE(e.loadSceneNow("core_lifecycle"));
    e.tape.play();
    float dt = 0.0f;
    int played = 0;
    while (e.tape.nextFrame(e.input, dt)) {
        e.frame(dt);
        ++played;
    }
    EXPECT_EQ(played, 5);
    EXPECT_FALSE(e.tape.playing()) << "the tape stops after its last frame";
    // The lines name the frame count, which ran on: put them back to the recorded run's.
    std::vector<std::string> replayed;
    for (std::string line : seen()) {
        const size_t colon = line.find(':');
        const uint64_t n = std::stoull(line.substr(6, colon - 6)) - firstFrame;
        replayed.push_back("frame " + std::to_string(n) + line.substr(colon));
    }
    std::vector<std::string> expected;
    for (const std::string& line : recorded)
        if (line.find("event ") == std::string::npos)
            expected.push_back(line);
        else
            expected.push_back(line.substr(0, line.find(':')) + (line.find("early") != std::string::npos
                                                                     ? ": raised HUD/Start"
                                                                     : ": raised late 2.000000"));
    EXPECT_EQ(replayed, expected);
    test_support::endTest();
}

}  // namespace
