// The level records: the stars rule, and the records file (the fastest win and the most stars of
// each level) through a round trip, damaged files and a read-only data folder. The file that
// cannot be opened is one of the stores of unreadable_stores_test.cpp.
#include "state/level_records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/data_dir.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;
using Mode = MConstants::GAME_MODES;
using progress::LevelRecord;
using progress::levelRecords;

struct StarsCase {
    bool won;
    int kept, loaded;
    float seconds, par;
    int stars;
};

TEST(Stars, OneForAWinTwoWithEveryCrateThreeWithinThePar) {
    const StarsCase cases[] = {
        {false, 16, 16, 50.0f, 65.0f, 0},  // a loss earns none, however it went
        {false, 0, 16, 10.0f, 65.0f, 0},   //
        {true, 15, 16, 50.0f, 65.0f, 1},   // a crate lost
        {true, 0, 16, 90.0f, 65.0f, 1},    //
        {true, 16, 16, 70.0f, 65.0f, 2},   // every crate, over the par
        {true, 16, 16, 65.0f, 65.0f, 3},   // the par itself makes it
        {true, 16, 16, 40.0f, 65.0f, 3},   //
        {true, 10, 10, 95.0f, 0.0f, 3},    // no par (a survival level): every crate is enough
        {true, 9, 10, 95.0f, 0.0f, 1},     //
        {true, 0, 0, 30.0f, 65.0f, 3},     // nothing loaded, nothing lost
    };
    for (const StarsCase& c : cases)
        EXPECT_EQ(progress::starsEarned(c.won, c.kept, c.loaded, c.seconds, c.par), c.stars)
            << c.won << " " << c.kept << "/" << c.loaded << " in " << c.seconds << " of par " << c.par;
}

class LevelRecords : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::freshEngine();
        dir_ = test_support::freshDataDir("records");
    }
    void TearDown() override {
        eng::setDataDirReadOnly(false);
        test_support::endTest(dir_);
    }
    fs::path file() const { return dir_ / "records.json"; }
    void write(const std::string& text) const { std::ofstream(file(), std::ios::binary) << text; }
    int lines(const std::string& part) const {
        int n = 0;
        for (const auto& l : eng::log().recent()) n += l.find(part) != std::string::npos;
        return n;
    }
    fs::path dir_;
};

TEST_F(LevelRecords, AWinKeepsTheFasterTimeAndTheMoreStarsAndIsReadBack) {
    EXPECT_EQ(levelRecords().get(Mode::LEVEL, 3), LevelRecord{}) << "no file yet";
    EXPECT_FALSE(fs::exists(file())) << "reading writes nothing";

    progress::RecordedWin w = levelRecords().recordWin(Mode::LEVEL, 3, 80.0f, 2);
    EXPECT_FALSE(w.newBest) << "a first win sets the best time without beating one";
    EXPECT_EQ(w.after, (LevelRecord{80.0f, 2}));
    w = levelRecords().recordWin(Mode::LEVEL, 3, 90.0f, 3);
    EXPECT_FALSE(w.newBest);
    EXPECT_EQ(w.before, (LevelRecord{80.0f, 2}));
    EXPECT_EQ(w.after, (LevelRecord{80.0f, 3})) << "slower, but more stars";
    w = levelRecords().recordWin(Mode::LEVEL, 3, 61.5f, 1);
    EXPECT_TRUE(w.newBest);
    EXPECT_EQ(w.after, (LevelRecord{61.5f, 3})) << "faster, and the stars kept";
    levelRecords().recordWin(Mode::MOUNTAIN_LEVELS, 3, 120.0f, 1);  // the other series keeps its own

    // What is not a series level's win is not recorded.
    levelRecords().recordWin(Mode::FREE, 1, 30.0f, 3);
    levelRecords().recordWin(Mode::LEVEL, 0, 30.0f, 3);
    levelRecords().recordWin(Mode::LEVEL, MConstants::MAX_LEVELS + 1, 30.0f, 3);
    levelRecords().recordWin(Mode::LEVEL, 4, 0.0f, 3);

    const std::string saved = eng::readFile(file()).value_or("");
    levelRecords() = progress::LevelRecords();  // a new run reads the file
    EXPECT_EQ(levelRecords().get(Mode::LEVEL, 3), (LevelRecord{61.5f, 3}));
    EXPECT_EQ(levelRecords().get(Mode::MOUNTAIN_LEVELS, 3), (LevelRecord{120.0f, 1}));
    EXPECT_EQ(levelRecords().get(Mode::LEVEL, 4), LevelRecord{});
    EXPECT_EQ(levelRecords().get(Mode::FREE, 1), LevelRecord{});
    EXPECT_EQ(saved.find("FREE"), std::string::npos);
    EXPECT_EQ(lines("records"), 0) << "nothing to say";

    const progress::LevelResult loss = progress::recordLevelEnd(Mode::LEVEL, 3, false, 20.0f, 16, 16, 65.0f);
    EXPECT_EQ(loss.stars, 0);
    EXPECT_EQ(loss.record, (LevelRecord{61.5f, 3})) << "a loss shows the record and changes nothing";
    EXPECT_EQ(eng::readFile(file()).value_or(""), saved);
}

TEST_F(LevelRecords, ADamagedFileIsKeptAsideAndWhatCouldBeReadIsKept) {
    struct Damaged {
        const char* text;
        LevelRecord kept;  ///< level 2's record after the load
    };
    const Damaged cases[] = {
        {"{ not what it should hold", {}},
        {"[1, 2, 3]", {}},
        {R"({"LEVEL": {"2": {"bestTime": 70.5, "stars": 2}, "3": {"bestTime": "fast", "stars": 2}}})", {70.5f, 2}},
        {R"({"LEVEL": {"2": {"bestTime": 70.5, "stars": 2}, "99": {"bestTime": 50, "stars": 1}}})", {70.5f, 2}},
        {R"({"LEVEL": {"2": {"bestTime": 70.5, "stars": 2}, "4": {"bestTime": 50, "stars": 7}}})", {70.5f, 2}},
        {R"({"LEVEL": {"2": {"bestTime": 70.5, "stars": 2}}, "RALLY": {}})", {70.5f, 2}},
    };
    for (const Damaged& c : cases) {
        SCOPED_TRACE(c.text);
        test_support::freshEngine();
        dir_ = test_support::freshDataDir("records");
        write(c.text);
        EXPECT_EQ(levelRecords().get(Mode::LEVEL, 2), c.kept);
        EXPECT_EQ(eng::readFile(file().string() + ".damaged").value_or(""), c.text) << "kept for support";
        EXPECT_EQ(lines("The records file " + file().string() + " is damaged"), 1);
        // What could be read is in a new file at once; a file with nothing in it comes with the next win.
        EXPECT_EQ(fs::exists(file()), c.kept != LevelRecord{});
        levelRecords().recordWin(Mode::LEVEL, 5, 40.0f, 3);
        levelRecords() = progress::LevelRecords();
        EXPECT_EQ(levelRecords().get(Mode::LEVEL, 2), c.kept);
        EXPECT_EQ(levelRecords().get(Mode::LEVEL, 5), (LevelRecord{40.0f, 3}));
        EXPECT_FALSE(fs::exists(file().string() + ".damaged-2")) << "the new file reads";
    }
}

TEST_F(LevelRecords, AReadOnlyDataFolderIsNeverWritten) {
    eng::setDataDirReadOnly(true);
    const progress::RecordedWin w = levelRecords().recordWin(Mode::LEVEL, 1, 50.0f, 3);
    EXPECT_EQ(w.after, (LevelRecord{50.0f, 3})) << "kept for this run";
    EXPECT_EQ(levelRecords().get(Mode::LEVEL, 1), (LevelRecord{50.0f, 3}));
    EXPECT_FALSE(fs::exists(file()));
}

}  // namespace
