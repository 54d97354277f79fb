// The progress store: first start, round trip, atomic saves, damaged and unwritable files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/template_library.h"
#include "state/m_constants.h"
#include "state/player_data_controller.h"
#include "support/engine_fixture.h"

namespace fs = std::filesystem;
using eng::engine;

namespace {

// Each test gets its own engine and data folder. Calling start() again within a test plays a
// restart of the game over the same folder, so what the second store knows can only have come from
// the files.
class ProgressStore : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::freshEngine(test_support::gameContentDir());
        dir_ = test_support::freshDataDir("state");
    }
    void TearDown() override { test_support::endTest(dir_); }
    /// Starts a process: the store is created from the game's own template, as the menu does.
    PlayerDataController& start() {
        // The reset ends the previous run. A test that needs the old store's values afterwards has
        // to copy them before calling start() again.
        engine().reset();
        std::string err;
        eng::SceneObject* tpl = engine().templates().get("PlayerData", err);
        // Failures here are thrown because gtest's ASSERT macros return without a value and so
        // cannot be used in a function that returns a reference. gtest reports the exception as a
        // failure of the test.
        if (!tpl) throw std::runtime_error(err);
        eng::instantiate(*tpl, {0, 0, 0}, eng::kIdentity);
        if (!PlayerDataController::Instance) throw std::runtime_error("no progress store");
        return *PlayerDataController::Instance;
    }
    fs::path saveFile() const { return dir_ / "GameState.Gd"; }
    // Matches any part of any recent line, whichever step logged it. Tests that restart and then
    // expect a line to be absent call clearRecent() first, or an earlier start could answer for
    // the later one.
    bool logged(const std::string& part) const {
        for (const auto& l : eng::log().recent())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    fs::path dir_;
};

TEST_F(ProgressStore, FirstStartBuildsAndSavesANewRecord) {
    // The precondition of the whole test: with a file already there, the values below could come
    // from it and not from the defaults.
    ASSERT_FALSE(fs::exists(saveFile()));
    const PlayerDataSerializeable& p = start().playerData;
    EXPECT_TRUE(fs::exists(saveFile()));
    EXPECT_FALSE(logged("Path "));  // only an existing file is announced
    EXPECT_EQ(p.Rank, 1);
    EXPECT_EQ(p.CurrentSelectedVehicle, 1);
    EXPECT_EQ(p.CurrentEnvironment, 1);
    EXPECT_EQ(p.LastUnlockedLevel, 1);
    EXPECT_EQ(p.LastUnlockedMountainLevel, 1);
    EXPECT_EQ(p.currentSelectLevel, 1);
    EXPECT_EQ(p.currentSelectMountainLevel, 1);
    EXPECT_TRUE(p.isSoundOn);
    EXPECT_TRUE(p.isMusicOn);
    EXPECT_EQ(p.SelectedControl, 0);
    EXPECT_EQ(p.PlayerGold, 500);  // the authored start values, not the record's own defaults
    EXPECT_EQ(p.PlayerCash, 1000);
    EXPECT_FLOAT_EQ(p.BestTime, 500000.0f);
    // Fatal size checks, since the lines below index into both lists.
    ASSERT_EQ(p.CarsList.size(), 5u);
    ASSERT_EQ(p.envioronmentList.size(), 3u);
    // IDs count from 1 while indexes count from 0, so index 0 holds ID 1 and index 4 holds ID 5.
    for (size_t i = 0; i < p.CarsList.size(); ++i) EXPECT_EQ(p.CarsList[i].ID, static_cast<int>(i) + 1);
    EXPECT_EQ(p.envioronmentList[0].ID, 1);
    EXPECT_FALSE(p.CarsList[0].isLocked);
    EXPECT_TRUE(p.CarsList[1].isLocked);
    // A fresh process starts in level mode at level 1 with every flag false.
    EXPECT_EQ(MConstants::CurrentLevelNumber, 1);
    EXPECT_EQ(MConstants::CurrentGameMode, MConstants::GAME_MODES::LEVEL);
    EXPECT_FALSE(MConstants::isPlayerWin || MConstants::isGameOver || MConstants::isTimeOver);
}

TEST_F(ProgressStore, SavedRecordReadsBackFieldForFieldAndUnsavedChangesAreLost) {
    PlayerDataController& store = start();
    store.playerData.PlayerGold = 4321;
    store.playerData.CarsList[2].isLocked = false;
    // The records are compared with ==, without a tolerance. 126.5 is exact in binary but 0.37
    // below is not, and it too must come back as the very same float.
    store.playerData.CarsList[2].Speed = 126.5f;
    store.playerData.envioronmentList[1].isLocked = false;
    store.playerData.SensitivityValue = 0.37f;
    store.playerData.isNotFirstTime = true;
    store.Save();
    // A copy, not a reference: it must keep the state at the moment of saving while the live
    // record changes on the next line.
    const PlayerDataSerializeable saved = store.playerData;
    store.playerData.CurrentSelectedVehicle = 4;  // browsing without saving

    PlayerDataController& again = start();
    EXPECT_TRUE(logged("Path " + dir_.string() + "/GameState.Gd"));
    EXPECT_EQ(again.playerData, saved);
    // The 4 set after the save existed in memory only, so the new run shows the 1 that was in the
    // file.
    EXPECT_EQ(again.playerData.CurrentSelectedVehicle, 1);
}

TEST_F(ProgressStore, AShortListGetsItsMissingEntriesFromTheDefaultsAndKeepsWhatWasSaved) {
    PlayerDataController& store = start();
    // Vehicle 2 gets values that differ from its defaults before the list is cut to two entries.
    // After the restart it shows whether filling up overwrote saved entries, while indexes 2 to 4,
    // with IDs 3 to 5, must come from the defaults.
    store.playerData.CarsList[1].isLocked = false;
    store.playerData.CarsList[1].Speed = 99.0f;
    store.playerData.CarsList.resize(2);
    store.playerData.envioronmentList.resize(1);
    store.Save();

    PlayerDataController& again = start();
    const PlayerDataSerializeable& p = again.playerData;
    ASSERT_EQ(p.CarsList.size(), 5u);
    EXPECT_FALSE(p.CarsList[1].isLocked);
    EXPECT_FLOAT_EQ(p.CarsList[1].Speed, 99.0f);
    for (size_t i = 2; i < p.CarsList.size(); ++i) {
        EXPECT_EQ(p.CarsList[i].ID, static_cast<int>(i) + 1);
        EXPECT_TRUE(p.CarsList[i].isLocked);
    }
    EXPECT_EQ(p.envioronmentList.size(), again.defaultRecord().envioronmentList.size());
    // The message gives the counts found in the file, before the lists were filled up.
    EXPECT_TRUE(logged("it held 2 vehicles and 1 environments"));
}

TEST_F(ProgressStore, DamagedFileIsKeptAsideAndANewGameStarts) {
    // Run only for its side effect of writing a good save, which the next line replaces.
    start();
    std::ofstream(saveFile(), std::ios::binary | std::ios::trunc) << "not a save file at all";
    const PlayerDataSerializeable& p = start().playerData;
    // 500 is the authored starting gold, so the record was built anew.
    EXPECT_EQ(p.PlayerGold, 500);
    EXPECT_TRUE(fs::exists(saveFile()));
    ASSERT_TRUE(fs::exists(dir_ / "GameState.Gd.damaged"));
    EXPECT_EQ(*eng::readFile(dir_ / "GameState.Gd.damaged"), "not a save file at all");
    EXPECT_TRUE(logged("is damaged"));
    // A second damaged file does not overwrite the first one kept aside.
    std::ofstream(saveFile(), std::ios::binary | std::ios::trunc) << "again";
    start();
    EXPECT_TRUE(fs::exists(dir_ / "GameState.Gd.damaged-2"));
}

TEST_F(ProgressStore, SpecialAndOversizeFilesAreKeptAsideWithoutBeingRead) {
    // Each case puts something other than a normal save at the save's path, and names the part of
    // the log line that must explain the refusal. The oversize file has 1048577 bytes, one more
    // than the limit of 1 << 20.
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;
    } cases[] = {
        // A FIFO hung the start; a link to /dev/zero filled the memory.
        {"FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "it is a FIFO"},
        {"link to a device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, "it is a device"},
        {"folder", [](const fs::path& f) { fs::create_directories(f / "inside"); }, "it is a folder"},
        {"oversize file",
         [](const fs::path& f) { std::ofstream(f, std::ios::binary) << std::string((1 << 20) + 1, '\0'); },
         "larger than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An emptied folder makes each case's file the first one kept aside, so it gets the plain
        // .damaged name without a number.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The reason looked for below must come from this case and not from the one before.
        eng::log().clearRecent();
        c.make(saveFile());
        const PlayerDataSerializeable& p = start().playerData;
        EXPECT_EQ(p.PlayerGold, 500) << "a new game";
        EXPECT_TRUE(logged(c.reason));
        // symlink_status looks at the link itself, so the device case checks that the link was
        // moved and does not follow it to /dev/zero. On the next line it likewise proves that the
        // new save is a real file and not a link to one.
        EXPECT_TRUE(fs::exists(fs::symlink_status(dir_ / "GameState.Gd.damaged"))) << "kept aside as it was";
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(saveFile()))) << "and a new save written";
    }
}

TEST_F(ProgressStore, AMemberOfAnotherNameIsKeptAsideAndWhatCouldBeReadIsKept) {
    PlayerDataController& store = start();
    store.playerData.PlayerGold = 4321;
    store.playerData.LastUnlockedLevel = 7;
    store.Save();
    // One flipped bit renames a member: CarsList becomes CassList.
    std::string bytes = *eng::readFile(saveFile());
    const size_t at = bytes.find("CarsList");
    ASSERT_NE(at, std::string::npos);
    // Offset 2 is the 'r' of "CarsList"; 'r' is 0x72 and 's' is 0x73, one bit apart. The name
    // keeps its length, so the rest of the stream still lines up and only the member's name is
    // wrong.
    bytes[at + 2] = 's';
    std::ofstream(saveFile(), std::ios::binary | std::ios::trunc) << bytes;

    const PlayerDataSerializeable& p = start().playerData;
    // Both sides of the mismatch are named: the member the record expects and the one the file
    // holds instead.
    EXPECT_TRUE(
        logged("does not match its record (missing PlayerDataSerializeable.CarsList; not known "
               "PlayerDataSerializeable.CassList)"));
    EXPECT_EQ(*eng::readFile(dir_ / "GameState.Gd.damaged"), bytes) << "the file as it was, for support";
    EXPECT_EQ(p.PlayerGold, 4321);
    EXPECT_EQ(p.LastUnlockedLevel, 7);
    EXPECT_EQ(p.CarsList.size(), 5u) << "the tractors a new game has, rather than none";
    // What was kept is saved at once, and reads back cleanly.
    eng::log().clearRecent();
    // The repaired record must already be on disk, because this start has nothing else to read the
    // 4321 from.
    EXPECT_EQ(start().playerData.PlayerGold, 4321);
    EXPECT_FALSE(logged("does not match"));
    // A second file kept aside would mean that the repaired save was itself refused.
    EXPECT_FALSE(fs::exists(dir_ / "GameState.Gd.damaged-2"));
}

TEST_F(ProgressStore, AFileNameCannotLeadOutOfTheDataFolder) {
    PlayerDataController& store = start();
    store.playerData.PlayerGold = 99;
    // Built from the data folder's own unique name, so a file found there later can only come from
    // this test.
    const std::string out = dir_.filename().string() + "_escaped";  // beside the data folder
    // The names climb out directly, by two levels, and through a subfolder; one lacks the leading
    // slash and one names no file at all.
    for (const std::string& name : {"/../" + out, "/../../tmp/" + out, out, std::string("/"), "/sub/../../" + out}) {
        SCOPED_TRACE(name);
        store.fileName = name;
        // A refused name falls back to the default save file, so progress is still stored.
        EXPECT_EQ(store.path(), saveFile());
        store.Save();
        EXPECT_TRUE(logged("The file name '" + name + "' leads out of the data folder"));
    }
    EXPECT_FALSE(fs::exists(dir_.parent_path() / out));
    // The restart reads back the 99 that was saved under the refused names.
    EXPECT_EQ(start().playerData.PlayerGold, 99);
}

TEST_F(ProgressStore, AFolderThatCannotBeSearchedIsSaidForWhatItIs) {
    // A good save has to exist first, so that the later failure is about access and not about a
    // missing file.
    start().Save();
    ::chmod(dir_.c_str(), 0644);  // no search permission: nothing inside can be reached
    const bool root = ::geteuid() == 0;
    if (root) {
        // Root passes permission checks, so the effective user is changed for the start alone;
        // otherwise the folder would still be readable.
        ASSERT_EQ(::seteuid(65534), 0);  // permissions do not stop root
    }
    eng::log().clearRecent();
    PlayerDataController& store = start();
    if (root) {
        // The rights come back before the chmod below, which only the folder's owner or root may
        // do. The check is not fatal, so the folder is made usable again even if it fails.
        EXPECT_EQ(::seteuid(0), 0);
    }
    ::chmod(dir_.c_str(), 0755);
    EXPECT_EQ(store.path(), saveFile());
    // A file that cannot be reached must not be mistaken for a name that escapes the folder.
    EXPECT_FALSE(logged("leads out of the data folder"));
    EXPECT_TRUE(logged("could not be read (Permission denied)"));
}

TEST_F(ProgressStore, UnwritableFileKeepsProgressInMemoryAndRetries) {
    PlayerDataController& store = start();
    // The name stays inside the data folder, but its parent folder does not exist yet, so both
    // saves below fail.
    store.fileName = "/missing/GameState.Gd";
    store.playerData.PlayerGold = 777;
    store.Save();
    store.Save();
    int lines = 0;
    // The comparison adds 1 for each matching line.
    for (const auto& l : eng::log().recent()) lines += l.find("could not be saved") != std::string::npos;
    EXPECT_EQ(lines, 1);  // logged once, not at every attempt
    EXPECT_EQ(store.playerData.PlayerGold, 777);
    fs::create_directories(dir_ / "missing");
    // The same store succeeds without a restart once the folder exists, so an earlier failure does
    // not stop later attempts.
    store.Save();
    EXPECT_TRUE(fs::exists(dir_ / "missing/GameState.Gd"));
}

TEST_F(ProgressStore, SaveKilledMidwayLeavesTheLastFileLoadable) {
    PlayerDataController& store = start();
    // Puts a complete file in place before the first child starts, so there is something to load
    // even if a child is killed before finishing a save.
    store.Save();
    // The waits grow from 2 ms to 8 ms in steps of 1.5 ms, so the kills land at different points
    // of the child's saving.
    for (int round = 0; round < 5; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop has no exit: the child ends only by the kill, and never returns into gtest
            // to run the remaining tests a second time. Its changes to the store stay in its own
            // memory; only the file is shared with the parent.
            for (int i = 0;; ++i) {
                store.playerData.PlayerGold = i;
                store.Save();
            }
        }
        ::usleep(2000 + round * 1500);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // Read only after waitpid, when the child can no longer be writing.
        const auto bytes = eng::readFile(saveFile());
        ASSERT_TRUE(bytes.has_value());
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
        // Decoded directly and not through start(), which would set a broken file aside and begin
        // a new game, hiding the failure.
        EXPECT_NO_THROW(eng::nrbf::decode<PlayerDataSerializeable>({data, bytes->size()})) << "round " << round;
    }
}

// Environments 1 and 3 share one scene; the numbers just outside the range, 0 and 4, give an empty
// name.
TEST(Environments, MapToTheirScenes) {
    EXPECT_EQ(MConstants::sceneForEnvironment(1), "Offroad_City_Env_Final");
    EXPECT_EQ(MConstants::sceneForEnvironment(3), "Offroad_City_Env_Final");
    EXPECT_EQ(MConstants::sceneForEnvironment(2), "Summer_5_day");
    EXPECT_EQ(MConstants::sceneForEnvironment(4), "");
    EXPECT_EQ(MConstants::sceneForEnvironment(0), "");
}

TEST(Modes, PlayInTheirEnvironmentsScenes) {
    using Mode = MConstants::GAME_MODES;
    // Each mode is checked in two steps, mode to environment and mode to scene. LEVEL and FREE end
    // in the same scene through different environments, 1 and 3, so the scene alone would not tell
    // them apart.
    const struct {
        Mode mode;
        int environment;
        const char* scene;
    } cases[] = {{Mode::LEVEL, 1, "Offroad_City_Env_Final"},
                 {Mode::MOUNTAIN_LEVELS, 2, "Summer_5_day"},
                 {Mode::FREE, 3, "Offroad_City_Env_Final"}};
    for (const auto& c : cases) {
        EXPECT_EQ(MConstants::environmentForMode(c.mode), c.environment) << c.scene;
        EXPECT_EQ(MConstants::sceneForMode(c.mode), c.scene);
    }
}

}  // namespace
