// Authored data that is wrong as it stands is refused at load with the file, the object and the
// field named: sizes of no volume, empty entries in object lists, enumeration values past the
// names, checkpoint chains that never end; the console refuses the same values. A byte-order mark
// at the start of a content file is no fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/console.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "state/m_constants.h"
#include "support/engine_fixture.h"

namespace fs = std::filesystem;

namespace {

// Each test writes its own small content folder and loads it through the real loader, so the
// messages checked are those an author would get.
class AuthoredData : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        // Ids are reused, so a folder left by an earlier run is removed first.
        content_ = fs::temp_directory_path() / ("tractor_authored_" + std::to_string(::getpid()));
        fs::remove_all(content_);
        fs::create_directories(content_ / "scenes");
        fs::create_directories(content_ / "templates");
        test_support::freshEngine(content_);
    }
    void TearDown() override {
        // The engine is finished with before its content folder is deleted.
        test_support::endTest();
        fs::remove_all(content_);
    }
    // The path is relative to the content folder, and its directory must exist already. Binary
    // mode keeps the bytes exactly as given, and truncation replaces what an earlier case wrote.
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next load.
    void write(const fs::path& file, const std::string& text) {
        std::ofstream(content_ / file, std::ios::binary | std::ios::trunc) << text;
    }
    /// Loads `objects` as the scene "bad"; the error, or "" when it loaded.
    std::string load(const std::string& objects) {
        // The caller passes the objects separated by commas, without the enclosing brackets.
        write("scenes/bad.json", "{ \"objects\": [" + objects + "] }");
        std::string error;
        return eng::engine().loadSceneNow("bad", &error) ? "" : error;
    }
    fs::path content_;
};

// The name serves as the id too, so another checkpoint can point here with "@" and that name. The
// extra text goes inside the component right after nextPoint, so it must begin with its own comma,
// as in ", \"isFinishPoint\": true".
std::string checkpoint(const char* name, const char* next, const char* extra = "") {
    return std::string("{\"id\": \"") + name + "\", \"name\": \"" + name +
           "\", \"components\": [{\"type\": \"CheckPoint\", \"nextPoint\": \"@" + next + "\"" + extra + "}]}";
}

TEST_F(AuthoredData, ValuesThatCannotWorkAreRefusedNamingFileObjectAndField) {
    // A > B > C > A, used twice: refused when it stands alone, accepted when the same level also
    // has a finish line.
    const std::string loop = checkpoint("A", "B") + "," + checkpoint("B", "C") + "," + checkpoint("C", "A");
    // The error is the part of the message after the file name, and may stop early: the cargo case
    // ends at "to ", so adding a kind at the end of the enumeration does not break it.
    const struct {
        const char* name;
        std::string objects;
        const char* error;  // "" when the scene loads
    } cases[] = {
        {"a box of no thickness", R"({"name": "Wall", "components": [{"type": "BoxCollider", "size": [1, 0, 1]}]})",
         "object 'Wall': component 'BoxCollider': field 'size': each component must be from 0.001 to 100000, got "
         "[1.0,0.0,1.0]"},
        {"a sphere of negative radius",
         R"({"name": "Ball", "components": [{"type": "SphereCollider", "radius": -0.5}]})",
         "object 'Ball': component 'SphereCollider': field 'radius': must be from 0.001 to 100000, got -0.5"},
        {"a wheel of no radius", R"({"name": "Wheel", "components": [{"type": "WheelCollider", "radius": 0}]})",
         "object 'Wheel': component 'WheelCollider': field 'radius': must be from 0.001 to 100000, got 0"},
        {"an empty entry in the level list",
         R"({"id": "l1", "name": "Level1", "active": false, "components": [{"type": "Level"}]},
            {"name": "Levels", "components": [{"type": "LevelsManager", "Levels": ["@l1", null]}]})",
         "object 'Levels': component 'LevelsManager': field 'Levels': [1]: an empty entry (null); every entry must "
         "name an object"},
        {"a cargo kind past the names",
         R"({"name": "Level1", "active": false, "components": [{"type": "Level", "goodType": 7}]})",
         "object 'Level1': component 'Level': field 'goodType': 7 is not a value of the enumeration (0 CEMENT_GOODS "
         "to "},
        {"a checkpoint chain that loops", loop,
         "object 'A': component 'CheckPoint': nextPoint: the checkpoint chain A > B > C > A loops without reaching a "
         "finish point, and the level has no finish line"},
        {"a lap race's circuit, which its finish line ends",
         R"({"name": "Level9", "children": [)" + loop +
             R"(, {"name": "LapLine", "components": [{"type": "FinishLineController"}]}]})",
         ""},
        {"a chain to its finish", checkpoint("A", "B") + "," + checkpoint("B", "A", ", \"isFinishPoint\": true"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string error = load(c.objects);
        // An empty text is found in any string, so the search below would pass whatever the error
        // was. Cases that must load are therefore compared for equality.
        if (*c.error == '\0') {
            EXPECT_EQ(error, "");
            continue;
        }
        // rfind from position 0 matches only at the start, so the message must open with the full
        // path of the scene file; the object and field may follow anywhere after it.
        EXPECT_EQ(error.rfind((content_ / "scenes" / "bad.json").string() + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(AuthoredData, TheConsoleRefusesAnEnumerationValuePastTheNames) {
    // A known valid value, so the last check can tell that neither refused command changed it.
    MConstants::CurrentGameMode = MConstants::GAME_MODES::LEVEL;
    // One value above the range and one below. The second line must still be run after the first
    // is refused, as both messages are expected.
    std::istringstream in("set MConstants CurrentGameMode 7\nset MConstants CurrentGameMode -1\n");
    std::ostringstream out, err;
    EXPECT_EQ(eng::Console().run(in, out, err), 2);
    EXPECT_NE(err.str().find("7 is not a value of the enumeration (0 FREE to 2 MOUNTAIN_LEVELS)"), std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("-1 is not a value"), std::string::npos) << err.str();
    EXPECT_EQ(MConstants::CurrentGameMode, MConstants::GAME_MODES::LEVEL);
}

TEST_F(AuthoredData, AByteOrderMarkAtTheStartOfAContentFileIsAccepted) {
    // The three bytes that encode the mark in UTF-8.
    const std::string bom = "\xEF\xBB\xBF";
    // Four kinds of file get the mark: build list, materials, template and scene. They are written
    // after the engine was set up on an empty folder, so this also relies on the engine reading
    // them later than that.
    write("build.json", bom + R"({ "scenes": ["bad"] })");
    write("materials.json", bom + R"({ "Painted": { "color": [0, 0, 1] } })");
    write("templates/Post.json", bom + R"({ "object": { "name": "Post", "components": [
                                               { "type": "MeshRenderer", "mesh": "box", "material": "Painted" } ] } })");
    write("scenes/bad.json", bom + R"({ "objects": [ { "template": "Post" } ] })");
    std::string error;
    ASSERT_TRUE(eng::engine().loadSceneNow("bad", &error)) << error;
    // Finding the object takes both the scene and the template it names; the index of 0 comes from
    // the build list.
    EXPECT_NE(eng::engine().find("Post"), nullptr);
    EXPECT_EQ(eng::engine().buildIndexOf("bad"), 0);
    // The materials have no check of their own, so a complaint about them is looked for in the
    // log.
    for (const auto& l : eng::log().recent()) EXPECT_EQ(l.find("error"), std::string::npos) << l;
    // A console script saved by an editor that writes one.
    std::istringstream in(bom + "get Post active\n");
    // The mark stands right before the first command, so if it were not skipped it would become
    // part of the word "get".
    std::ostringstream out, err;
    EXPECT_EQ(eng::Console().run(in, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), "true\n");
}

}  // namespace
