// The console language: targets, fields with dotted paths, calls, errors with line numbers.
#include "platform/core/console.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/core/log.h"
#include "recorder.h"
#include "support/engine_fixture.h"

using eng::engine;

// Element type of Dash::gauges, giving the scripts a path through a list, a record and a nested
// list, as in gauges[1].marks[0].
struct Gauge {
    int level = 1;
    std::vector<int> marks{4, 5};
    // Declares the reflect member that is defined after the struct.
    TRACTOR_RECORD(Gauge)
};
// The pair {0, 100} bounds level: a script setting 101 is refused and the old value stays. marks
// carries no bounds.
void Gauge::reflect(eng::Reflect<Gauge>& r) { r.field("level", &Gauge::level, {0, 100}).field("marks", &Gauge::marks); }

struct GlobalState {
    static int Counter;
    static std::string Name;
    static void reflect(eng::StaticReflect& r) { r.field("Counter", &Counter).field("Name", &Name); }
};
int GlobalState::Counter = 1;
std::string GlobalState::Name = "start";
// Registration lets scripts name the type itself as a target, as in "get GlobalState Counter",
// with no object or instance behind it.
TRACTOR_REGISTER_STATIC(GlobalState);

class Dash : public eng::Component {
    TRACTOR_COMPONENT(Dash)
public:
    std::vector<Gauge> gauges{Gauge{}, Gauge{}};
    int pressed = 0;
    void onFrame() override {
        if (engine().input.keyDown(eng::Key::Space)) ++pressed;
    }
};
void Dash::reflect(eng::Reflect<Dash>& r) { r.field("gauges", &Dash::gauges).field("pressed", &Dash::pressed); }
TRACTOR_REGISTER(Dash);

namespace {

struct Result {
    std::string out, err;
    int failures;
};

// Each call builds a new Console, so scripts share nothing but the engine and the static state.
// The failure count is what run returns, and command output and error lines are captured apart.
Result runScript(const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out, err;
    eng::Console c;
    const int f = c.run(in, out, err);
    return {out.str(), err.str(), f};
}

class ConsoleTest : public ::testing::Test {
protected:
    // The scene must be loaded before A can be looked up, and a failed load leaves SetUp before
    // that lookup. Counter is static and outlives the engine, so it is put back to 1 by hand;
    // other tests leave it at 5 or 2.
    void SetUp() override {
        test_support::freshEngine();
        ASSERT_TRUE(engine().loadSceneNow("core_lifecycle"));
        engine().find("A")->add<Dash>();
        GlobalState::Counter = 1;
    }
};

TEST_F(ConsoleTest, GetSetAndCall) {
    // Sets and calls print nothing, so the expected text is the output of the nine gets. Add 2
    // through the object and Add 3 through Recorder.Add reach the same component, hence a count of
    // 5.
    const Result r = runScript(
        "get GlobalState Counter\n"
        "set GlobalState Counter 5\n"
        "get GlobalState Counter\n"
        "get #Dash gauges[1].marks[0]\n"
        "set #Dash gauges[1].marks[0] 9\n"
        "get #Dash gauges[1].marks\n"
        "get A Recorder.label\n"
        "get A active\n"
        "set B active true\n"
        "get B/BChild active\n"
        "call A Add 2\n"
        "call A Recorder.Add 3\n"
        "get #Recorder count\n"
        "# a comment\n"
        "\n"
        "set A position [1,2,3]\n"
        "get A position\n");
    EXPECT_EQ(r.failures, 0) << r.err;
    EXPECT_EQ(r.out, "1\n5\n4\n[9,5]\n\"A\"\ntrue\ntrue\n5\n[1.0,2.0,3.0]\n");
    EXPECT_EQ(GlobalState::Counter, 5);
}

TEST_F(ConsoleTest, StepFramesAndKeys) {
    // The frame between release and the second press lets the engine see the key up. One press is
    // counted in the first frame and one during the step, giving 2; the second press also shows
    // that a lower-case key name is accepted.
    const Result r =
        runScript("press Space\nframes 1\nrelease Space\nframes 1\npress space\nstep 0.5\nget #Dash pressed\n");
    EXPECT_EQ(r.failures, 0) << r.err;
    EXPECT_EQ(r.out, "2\n");
    EXPECT_GE(engine().time, 0.5);
}

TEST_F(ConsoleTest, ErrorsNameTheLineAndExecutionGoesOn) {
    const Result r = runScript(
        "get Nowhere x\n"
        "get GlobalState Nope\n"
        "set GlobalState Counter \"text\"\n"
        "call A NoSuchOp\n"
        "call A Add\n"
        "get #Dash gauges[7].level\n"
        "frobnicate\n"
        "press NoKey\n"
        "step -1\n"
        "get GlobalState Counter\n");
    EXPECT_EQ(r.failures, 9);
    EXPECT_EQ(r.out, "1\n");
    for (const char* m :
         {"line 1: ", "line 2: ", "line 3: ", "line 4: ", "line 5: ", "line 6: ", "line 7: ", "line 8: ", "line 9: "})
        EXPECT_NE(r.err.find(m), std::string::npos) << m << " in " << r.err;
    EXPECT_NE(r.err.find("out of range"), std::string::npos);
    EXPECT_NE(r.err.find("unknown command 'frobnicate'"), std::string::npos);
}

TEST_F(ConsoleTest, BoundsRefuseAValueAndTheFieldKeepsItsOwn) {
    // Balanced brackets 300 deep, past the nesting limit of 256.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    // 3000000000 exceeds a 32-bit int and 1e39 exceeds the largest float, about 3.4e38. 2000000 is
    // a valid float, so it reaches the separate check on positions. The closing gets show the
    // starting values.
    const Result r = runScript(
        "set #Dash gauges[0].level 101\n"
        "set #Dash pressed 3000000000\n"
        "set #Dash pressed " +
        deep +
        "\n"
        "set A position [1e39,0,0]\n"
        "set A position [2000000,0,0]\n"
        "get #Dash gauges[0].level\n"
        "get #Dash pressed\n"
        "get A position\n");
    EXPECT_EQ(r.failures, 5) << r.err;
    EXPECT_EQ(r.out, "1\n0\n[0.0,0.0,0.0]\n");
    for (const char* m :
         {"line 1: [0]: level: must be from 0 to 100, got 101",
          "line 2: expected a whole number from -2147483648 to 2147483647",
          "line 3: the value is nested deeper than 256", "line 4: expected finite numbers within the float range",
          "line 5: a position must lie within 1000000 m of the origin"})
        EXPECT_NE(r.err.find(m), std::string::npos) << m << " in " << r.err;
}

TEST_F(ConsoleTest, ALineBeyondTheLimitEndsTheRun) {
    // With "echo " in front, the line is 5 bytes over the limit. Unlike other errors this one
    // stops the run, so Counter stays at 2 and never becomes 3.
    const Result r = runScript("set GlobalState Counter 2\necho " + std::string(eng::Console::kMaxLineBytes, 'x') +
                               "\nset GlobalState Counter 3\n");
    EXPECT_EQ(r.failures, 1);
    EXPECT_NE(r.err.find("line 2: longer than 1048576 bytes; the rest is not read"), std::string::npos) << r.err;
    EXPECT_EQ(GlobalState::Counter, 2);
}

TEST_F(ConsoleTest, QuitStopsAndDumpPrintsJson) {
    // Had the get after quit run, its "1" would follow the dump and the output would no longer be
    // a single JSON document.
    const Result r = runScript("dump\nquit\nget GlobalState Counter\n");
    EXPECT_EQ(r.failures, 0);
    const auto doc = eng::json::parse(r.out);
    EXPECT_EQ(doc["scene"], "core_lifecycle");
    EXPECT_EQ(doc["objects"][0]["name"], "A");
}

// The arguments exclude the command word, so "shout hey" arrives as one argument. Throwing Usage
// makes the console report the usage text registered with the command.
void shout(eng::Console&, const eng::Console::Args& a, std::ostream& out) {
    if (a.size() != 1) throw eng::Console::Usage();
    out << a[0] << "!\n";
}

TEST_F(ConsoleTest, HelpListsEveryCommandWithItsUsage) {
    const eng::Console::Command extra[] = {{"shout", "shout WORD", "print the word loudly", shout}};
    eng::Console c;
    c.addCommands(extra);
    std::istringstream in("help\nshout hey\nshout\nload\n");
    std::ostringstream out, err;
    // The two failures are shout without its word and load without a scene.
    EXPECT_EQ(c.run(in, out, err), 2);
    const std::string help = c.help();
    EXPECT_EQ(out.str(), help + "hey!\n");
    const std::string lines = "\n" + help;  // every command starts a line
    for (const char* line :
         {"load SCENE ", "step SECONDS ", "call TARGET OPERATION [ARGS...] ", "help ", "shout WORD "})
        EXPECT_NE(lines.find(std::string("\n") + line), std::string::npos) << line << " in\n" << help;
    EXPECT_NE(help.find("print the word loudly\n"), std::string::npos);
    // Wrong words are answered with the command's one usage line.
    EXPECT_EQ(err.str(), "line 3: usage: shout WORD\nline 4: usage: load SCENE\n");
}

TEST(ConsoleSplit, KeepsJsonAndQuotesWhole) {
    // Spaces inside braces or quotes do not split, and the quotes stay on "x y", so the word is
    // still a JSON string.
    EXPECT_EQ(eng::Console::split("set A f {\"a\": [1, 2]} \"x y\""),
              (std::vector<std::string>{"set", "A", "f", "{\"a\": [1, 2]}", "\"x y\""}));
}

}  // namespace
