// Authored data: every field kind loads, templates take overrides, and each kind of bad data
// fails the load with one message naming file, object and field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/core/template_library.h"
#include "recorder.h"
#include "support/engine_fixture.h"

using eng::engine;

// The names listed here are the ones the data uses: "Angry" loads as Mood::Angry, while the
// unlisted "Sleepy" fails the load.
enum class Mood { Calm, Busy, Angry };
TRACTOR_ENUM(Mood, Calm, Busy, Angry)

struct Crate {
    // A plain record, not a component: it has no "type" in the data and appears as an element of
    // the crates list in Kinds. Its tags put a list inside a record inside a list.
    int id = 0;
    float weight = 0;
    std::vector<int> tags;
    TRACTOR_RECORD(Crate)
};
void Crate::reflect(eng::Reflect<Crate>& r) {
    r.field("id", &Crate::id).field("weight", &Crate::weight).field("tags", &Crate::tags);
}

// One field for each kind of value the loader must read. The defaults differ from the values the
// tests load, so a field that was silently skipped would show.
class Kinds : public eng::Component {
    TRACTOR_COMPONENT(Kinds)
public:
    int i = 0;
    float f = 0;
    bool b = false;
    std::string s;
    Mood mood = Mood::Calm;
    eng::vec3 v{0};
    eng::quat q{eng::kIdentity};
    eng::Color c;
    // In the data both pointers are written as "@id". For rec the loader must also find a Recorder
    // there, and the load fails if the object has none.
    eng::SceneObject* obj = nullptr;
    Recorder* rec = nullptr;
    eng::Template tpl;
    std::vector<int> ints;
    std::vector<Recorder*> recs;
    std::vector<Crate> crates;
    int count = 0;         ///< authored within 0..10
    std::vector<int> few;  ///< at most 3 elements
    int Sum(int a, int b2) { return a + b2 + i; }
};
// The names given here are the keys the loader accepts; a key that is not among them, such as
// "zz", fails the load. A new member needs a line here before the data can set it.
void Kinds::reflect(eng::Reflect<Kinds>& r) {
    r.field("i", &Kinds::i)
        .field("f", &Kinds::f)
        .field("b", &Kinds::b)
        .field("s", &Kinds::s)
        .field("mood", &Kinds::mood);
    r.field("v", &Kinds::v)
        .field("q", &Kinds::q)
        .field("c", &Kinds::c)
        .field("obj", &Kinds::obj)
        .field("rec", &Kinds::rec);
    r.field("tpl", &Kinds::tpl).field("ints", &Kinds::ints).field("recs", &Kinds::recs).field("crates", &Kinds::crates);
    // The same pair of bounds means two things: for count it limits the value, so 11 is refused,
    // and for few it limits the number of elements, so a list of four is refused whatever it
    // holds.
    r.field("count", &Kinds::count, {0, 10}).field("few", &Kinds::few, {0, 3});
    r.op("Sum", &Kinds::Sum);
}
TRACTOR_REGISTER(Kinds);

namespace {

class SceneFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's files.
        dir_ = std::filesystem::temp_directory_path() / ("tractor_scene_" + std::to_string(::getpid()));
        test_support::freshEngine(dir_);
        // Removes what an earlier run with the same process id may have left, so a test sees only
        // the files written for it.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directories(dir_ / "templates");
        // The template the tests share: a root and one child, Lid, each with a Recorder. The
        // labels "box" and "lid" tell which of the two a reference or an override reached.
        write("templates/Box.json", R"({"object": {"name": "Box", "components": [{"type": "Recorder", "label": "box"}],
            "children": [{"name": "Lid", "components": [{"type": "Recorder", "label": "lid"}]}]}})");
    }
    void TearDown() override { test_support::endTest(dir_); }
    // The stream is a temporary, so it is closed at the end of the statement and the text is in
    // the file before the engine reads it.
    void write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
    // Returns the error message, which is empty when the load succeeded. Every call writes over
    // the same scene file, so a second load in one test reads the new text and not the first.
    std::string load(const std::string& sceneJson) {
        write("scenes/s.json", sceneJson);
        std::string err;
        engine().loadSceneNow("s", &err);
        return err;
    }
    std::filesystem::path dir_;
};

TEST_F(SceneFileTest, EveryFieldKindLoads) {
    // K comes first but refers to "r" and "r2", which are defined after it, so references can only
    // be resolved once all the objects exist.
    const std::string err = load(R"({
      // comments are allowed
      "objects": [
        { "id": "k", "name": "K", "tag": "Goods", "layer": 9, "position": [1, 2, 3], "rotation": [0, 90, 0],
          "components": [ { "type": "Kinds", "i": 7, "f": 2.5, "b": true, "s": "hi", "mood": "Angry",
            "v": [1, 2, 3], "q": [0, 180, 0], "c": "#ff8000", "obj": "@r", "rec": "@r", "tpl": "template:Box",
            "ints": [1, 2, 3], "recs": ["@r", "@r2"], "crates": [ { "id": 4, "weight": 25, "tags": [1] } ] } ] },
        { "id": "r", "name": "R", "components": [ { "type": "Recorder", "label": "r" } ] },
        { "name": "R2", "components": [ { "type": "Recorder", "id": "r2", "label": "r2" } ] }
      ] })");
    ASSERT_EQ(err, "");
    eng::SceneObject* k = engine().find("K");
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->tag, "Goods");
    EXPECT_EQ(k->layer, 9);
    EXPECT_NEAR(k->transform.forward().x, 1.0f, 1e-5f);  // a heading of 90 faces +X
    auto* c = k->get<Kinds>();
    EXPECT_EQ(c->i, 7);
    EXPECT_FLOAT_EQ(c->f, 2.5f);
    EXPECT_TRUE(c->b);
    EXPECT_EQ(c->s, "hi");
    EXPECT_EQ(c->mood, Mood::Angry);
    EXPECT_EQ(c->v, eng::vec3(1, 2, 3));
    // The three numbers of a rotation are angles: a heading of 180 turns +Z to -Z.
    EXPECT_NEAR((c->q * eng::vec3(0, 0, 1)).z, -1.0f, 1e-5f);
    // The green digits "80" are 128 out of 255.
    EXPECT_FLOAT_EQ(c->c.g, 128 / 255.0f);
    EXPECT_EQ(c->obj, engine().find("R"));
    // "@r" names an object, yet rec gets that object's Recorder: the type of the field decides
    // what the reference gives.
    EXPECT_EQ(c->rec, engine().find("R")->get<Recorder>());
    ASSERT_TRUE(c->tpl);
    EXPECT_EQ(c->tpl.root->name, "Box");
    EXPECT_EQ(c->ints, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(c->recs.size(), 2u);
    // "r2" is the id of a component and not of its object, and a reference can name it directly.
    EXPECT_EQ(c->recs[1]->label, "r2");
    ASSERT_EQ(c->crates.size(), 1u);
    EXPECT_EQ(c->crates[0].id, 4);
    EXPECT_EQ(c->crates[0].tags, std::vector<int>{1});
}

// Under a child's name, "active" belongs to the object itself, while "Recorder" names a component
// whose fields are changed. A second instance without overrides shows that the changes stay in the
// first and do not reach the template.
TEST_F(SceneFileTest, TemplateInstanceTakesOverrides) {
    const std::string err = load(R"({"objects": [
        { "template": "Box", "name": "Box1", "position": [5, 0, 0],
          "overrides": { "Lid": { "active": false, "Recorder": { "label": "lid1" } }, "": { "Recorder": { "count": 3 } } } },
        { "template": "Box", "name": "Box2" } ]})");
    ASSERT_EQ(err, "");
    eng::SceneObject* b1 = engine().find("Box1");
    ASSERT_NE(b1, nullptr);
    EXPECT_EQ(b1->transform.position().x, 5.0f);
    EXPECT_EQ(b1->get<Recorder>()->count, 3);
    EXPECT_FALSE(engine().find("Box1/Lid")->activeSelf());
    EXPECT_EQ(engine().find("Box1/Lid")->get<Recorder>()->label, "lid1");
    EXPECT_EQ(engine().find("Box2/Lid")->get<Recorder>()->label, "lid");  // the template is untouched
    EXPECT_TRUE(engine().find("Box2/Lid")->activeSelf());
}

TEST_F(SceneFileTest, OverridesAddChildrenAndReferencesReachIntoInstances) {
    // Knob is added by an override and refers back into the instance it is being added to, and
    // Pointer refers to Knob in turn. Both work only if the overrides are applied before the
    // references are resolved.
    const std::string err = load(R"({"objects": [
        { "template": "Box", "id": "box", "name": "Box1",
          "overrides": { "Lid": { "children": [ { "id": "knob", "name": "Knob", "components": [
            { "type": "Kinds", "obj": "@box/Lid", "rec": "@box/Lid" } ] } ] } } },
        { "name": "Pointer", "components": [ { "type": "Kinds", "obj": "@box/Lid/Knob", "recs": ["@box", "@box/Lid"] } ] } ]})");
    ASSERT_EQ(err, "");
    eng::SceneObject* lid = engine().find("Box1/Lid");
    eng::SceneObject* knob = engine().find("Box1/Lid/Knob");
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->get<Kinds>()->obj, lid);
    EXPECT_EQ(knob->get<Kinds>()->rec, lid->get<Recorder>());
    const Kinds* pointer = engine().find("Pointer")->get<Kinds>();
    // A path after the id walks down the children by name, and it reaches added children as well
    // as those of the template.
    EXPECT_EQ(pointer->obj, knob);
    ASSERT_EQ(pointer->recs.size(), 2u);
    EXPECT_EQ(pointer->recs[0]->label, "box");
    EXPECT_EQ(pointer->recs[1]->label, "lid");
    std::string templateError;
    EXPECT_EQ(engine().templates().get("Box", templateError)->transform.find("Lid/Knob"), nullptr)
        << "the template itself is untouched";
}

TEST_F(SceneFileTest, ColoursAreHashAndSixOrEightHexDigits) {
    struct Case {
        const char* text;
        bool loads;
        float green = 0.0f, alpha = 0.0f;
    };
    // Six digits leave the alpha at 1; with eight, the last two give it, so "40" is 64 out of 255.
    // Three of the bad texts are seven characters long like a good one, and fail for a letter
    // beyond f, a missing hash and a space, so checking the length alone would let them through.
    for (const Case& t :
         {Case{"#FF8000", true, 128 / 255.0f, 1.0f}, Case{"#ff800040", true, 128 / 255.0f, 64 / 255.0f},
          Case{"#12345g", false}, Case{"#ff80", false}, Case{"ff80000", false}, Case{"#ff 800", false}}) {
        const std::string err =
            load(std::string(R"({"objects": [{"name": "K", "components": [{"type": "Kinds", "c": ")") + t.text +
                 R"("}]}]})");
        // A bad colour must fail with a message that names the field; the values in Case are then
        // not looked at.
        if (!t.loads) {
            EXPECT_NE(err.find("field 'c': expected a colour"), std::string::npos) << t.text << ": " << err;
            continue;
        }
        ASSERT_EQ(err, "") << t.text;
        const Kinds* k = engine().find("K")->get<Kinds>();
        EXPECT_FLOAT_EQ(k->c.g, t.green) << t.text;
        EXPECT_FLOAT_EQ(k->c.a, t.alpha) << t.text;
    }
}

// The mentions are fragments that must all appear in the message, in any order. They leave the
// rest of the wording free to change.
struct BadCase {
    const char* name;
    const char* json;
    std::vector<const char*> mentions;
};

// SceneFileTest is already a gtest Test, so only the parameter interface is added; deriving from
// TestWithParam as well would bring in Test a second time.
class BadData : public SceneFileTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadData, FailsWithOneClearMessageAndKeepsTheActiveScene) {
    // A good scene has to be active first, or there would be nothing to show that the failed load
    // left it in place.
    ASSERT_EQ(load(R"({"objects": [{"name": "Good"}]})"), "");
    const std::string err = load(GetParam().json);
    // Stops here if the bad data loaded, since the checks below only make sense for a message.
    ASSERT_FALSE(err.empty());
    EXPECT_NE(err.find("s.json"), std::string::npos) << err;
    for (const char* m : GetParam().mentions)
        EXPECT_NE(err.find(m), std::string::npos) << "'" << m << "' not in: " << err;
    EXPECT_NE(engine().find("Good"), nullptr);  // the previous scene stays
}

// Some numbers are chosen to sit just past one rule while passing another. 4294967298 is 2 more
// than 2 to the power 32, so cutting it to 32 bits would give a harmless-looking 2. 1e39 is an
// ordinary double but too large for a float, whose limit is about 3.4e38. 3e38 fits a float and is
// refused only for lying outside the world.
INSTANTIATE_TEST_SUITE_P(
    Core, BadData,
    ::testing::Values(
        BadCase{"UnknownType",
                R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})",
                {"'X'", "unknown type 'Nope'"}},
        BadCase{"UnknownField",
                R"({"objects": [{"name": "X", "components": [{"type": "Kinds", "zz": 1}]}]})",
                {"'X'", "Kinds", "unknown field 'zz'"}},
        BadCase{
            "WrongKind",
            R"({"objects": [{"name": "P", "children": [{"name": "X", "components": [{"type": "Kinds", "i": "seven"}]}]}]})",
            {"'P/X'", "field 'i'", "expected an integer"}},
        BadCase{"WrongKindInList",
                R"({"objects": [{"name": "X", "components": [{"type": "Kinds", "ints": [1, true]}]}]})",
                {"field 'ints'", "[1]"}},
        BadCase{"BadEnumName",
                R"({"objects": [{"name": "X", "components": [{"type": "Kinds", "mood": "Sleepy"}]}]})",
                {"field 'mood'"}},
        BadCase{"DanglingReference",
                R"({"objects": [{"name": "X", "components": [{"type": "Kinds", "obj": "@ghost"}]}]})",
                {"field 'obj'", "dangling reference '@ghost'"}},
        BadCase{
            "ReferenceToWrongComponent",
            R"({"objects": [{"id": "n", "name": "N"}, {"name": "X", "components": [{"type": "Kinds", "rec": "@n"}]}]})",
            {"field 'rec'", "has no Recorder"}},
        BadCase{"DuplicateId",
                R"({"objects": [{"id": "a", "name": "X"}, {"id": "a", "name": "Y"}]})",
                {"duplicate id 'a'"}},
        BadCase{"MissingTemplate", R"({"objects": [{"template": "Ghost", "name": "G"}]})", {"Ghost"}},
        BadCase{"OverrideOfMissingChild",
                R"({"objects": [{"template": "Box", "overrides": {"Nope": {}}}]})",
                {"no child 'Nope'"}},
        BadCase{"ChildrenUnderMissingPart",
                R"({"objects": [{"template": "Box", "overrides": {"Nope": {"children": [{"name": "C"}]}}}]})",
                {"no child 'Nope'"}},
        BadCase{
            "ReferenceToMissingPart",
            R"({"objects": [{"template": "Box", "id": "b"}, {"name": "X", "components": [{"type": "Kinds", "obj": "@b/Nope"}]}]})",
            {"field 'obj'", "dangling reference '@b/Nope'"}},
        BadCase{"NotJson", R"({"objects": [ {"name": )", {"not valid JSON"}},
        BadCase{"UnknownObjectKey", R"({"objects": [{"name": "X", "colour": 1}]})", {"'X'", "'colour'", "unknown key"}},
        // Numbers: finite, within their type, within the field's range; positions in the world.
        BadCase{"FloatBeyondItsRange",
                R"({"objects": [{"name": "X", "components": [{"type": "Kinds", "f": 1e300}]}]})",
                {"field 'f'", "a finite number within the float range"}},
        BadCase{"VectorBeyondFloats",
                R"({"objects": [{"name": "X", "components": [{"type": "Kinds", "v": [1e39, 0, 0]}]}]})",
                {"field 'v'", "finite numbers within the float range"}},
        BadCase{"IntegerBeyond32Bits",
                R"({"objects": [{"name": "X", "components": [{"type": "Kinds", "i": 4294967298}]}]})",
                {"field 'i'", "a whole number from -2147483648 to 2147483647"}},
        BadCase{"FractionForAnInteger",
                R"({"objects": [{"name": "X", "components": [{"type": "Kinds", "i": 2.5}]}]})",
                {"field 'i'", "a whole number"}},
        BadCase{"OutOfTheFieldsRange",
                R"({"objects": [{"name": "X", "components": [{"type": "Kinds", "count": 11}]}]})",
                {"'X'", "component 'Kinds'", "field 'count'", "must be from 0 to 10, got 11"}},
        BadCase{"TooManyElements",
                R"({"objects": [{"name": "X", "components": [{"type": "Kinds", "few": [1, 2, 3, 4]}]}]})",
                {"field 'few'", "the count must be from 0 to 3, got 4 elements"}},
        BadCase{"PositionOutOfTheWorld",
                R"({"objects": [{"name": "Ground", "position": [0, 3e38, 0]}]})",
                {"'Ground'", "'position'", "within 1000000 m of the origin"}}),
    [](const auto& info) { return std::string(info.param.name); });

/// `depth` objects, each the only child of the one before.
std::string nestedObjects(int depth) {
    std::string s = R"({"objects": [)";
    // Each round opens an object and its list of children, and the next loop closes them in pairs.
    // A depth of 2 gives {"objects": [{"name": "N", "children": [{"name": "N", "children":
    // []}]}]}.
    for (int i = 0; i < depth; ++i) s += R"({"name": "N", "children": [)";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s + "]}";
}

TEST_F(SceneFileTest, NestingIsBoundedWithOneMessage) {
    ASSERT_EQ(load(nestedObjects(200)), "") << "deep, but within the bound";
    // Replaces the deep scene with a small one that the failing loads below must leave active.
    ASSERT_EQ(load(R"({"objects": [{"name": "Good"}]})"), "");
    // 20,000 levels crashed the loader by recursion; so did a value nested as deep.
    const std::string value = std::string(20000, '[') + std::string(20000, ']');
    // Two limits are at work. Each object adds two levels of JSON, itself and its list, so 257
    // objects make 2 + 2 * 257 = 516 levels: within the 1024 for values, and stopped by the limit
    // of 256 objects. With 20,000 objects the values are too deep as well, and that message is the
    // one expected. The last case nests plain lists in a field, where no objects are involved.
    const struct {
        std::string json;
        const char* message;
    } cases[] = {
        {nestedObjects(257), "objects nested deeper than 256"},
        {nestedObjects(20000), "values nested deeper than 1024"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Kinds", "ints": )" + value + "}]}]}",
         "values nested deeper than 1024"},
    };
    for (const auto& c : cases) {
        // Only the start of the message is printed on a failure, so that a message quoting the
        // huge input would not flood the output.
        const std::string err = load(c.json);
        EXPECT_NE(err.find(c.message), std::string::npos) << err.substr(0, 200);
        EXPECT_NE(engine().find("Good"), nullptr) << "the previous scene stays";
    }
}

TEST_F(SceneFileTest, TemplateThatContainsItselfFails) {
    // The template's only child is an instance of the template itself, so building it without a
    // check would never end. The scene that uses it must fail with a message instead.
    write("templates/Loop.json", R"({"object": {"name": "L", "children": [{"template": "Loop"}]}})");
    const std::string err = load(R"({"objects": [{"template": "Loop"}]})");
    EXPECT_NE(err.find("contains itself"), std::string::npos) << err;
}

TEST_F(SceneFileTest, MissingSceneAndUnsafeNameFail) {
    std::string err;
    EXPECT_FALSE(engine().loadSceneNow("NoSuchScene", &err));
    EXPECT_NE(err.find("NoSuchScene"), std::string::npos);
    // The message must speak of the name and not of a missing file: a name that leads out of the
    // scenes folder is refused as a name.
    EXPECT_FALSE(engine().loadSceneNow("../etc/passwd", &err));
    EXPECT_NE(err.find("bad scene name"), std::string::npos);
}

}  // namespace
