// The stores of the data folder (save file, promo file, settings, level records) against a file
// they cannot open and a file they can open but not decode: only the second is damaged.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/core/template_library.h"
#include "promo/promo_data_controller.h"
#include "state/level_records.h"
#include "state/player_data_controller.h"
#include "support/engine_fixture.h"

namespace fs = std::filesystem;
using eng::engine;

namespace {

/// One store as the table drives it.
struct Store {
    // Also the wording the store uses for itself in its log lines: the tests build "The save file
    // ..." from it, so it must match that text exactly.
    const char* name;
    // The file's name inside the data folder; the tests join it to `dir_`.
    const char* file;
    std::function<void()> create;  ///< makes the store (it loads its file)
    std::function<void()> load;    ///< reads the file again
    // One number that stands for the whole store, read from memory and not from the file.
    std::function<int()> value;
    std::function<void(int)> saveValue;  ///< changes the value in memory and saves
    int fresh;                           ///< the value of a new store
    bool keepsDamagedAside;
};

// ASSERT_NE needs a function that returns void, and on failure it leaves only this helper; the
// calling test goes on.
void fromTemplate(const char* name) {
    std::string err;
    eng::SceneObject* tpl = engine().templates().get(name, err);
    ASSERT_NE(tpl, nullptr) << err;
    eng::instantiate(*tpl, {0, 0, 0}, eng::kIdentity);
}

// The lambdas look up `Instance` or the shared store on each call and keep no pointer, because the
// tests reset the engine and create the store again for every row.
const Store kStores[] = {
    {"save file", "GameState.Gd", [] { fromTemplate("PlayerData"); }, [] { PlayerDataController::Instance->Load(); },
     [] { return PlayerDataController::Instance->playerData.PlayerGold; },
     [](int v) {
         PlayerDataController::Instance->playerData.PlayerGold = v;
         PlayerDataController::Instance->Save();
     },
     500, true},
    {"promo file", "Promodata.Gd", [] { fromTemplate("Promo"); }, [] { PromoDataController::Instance->Load(); },
     [] { return PromoDataController::Instance->playerData.PromoListList.at(0).Id; },
     [](int v) {
         PromoDataController::Instance->playerData.PromoListList.at(0).Id = v;
         PromoDataController::Instance->Save();
     },
     1, true},
    {"settings file", "settings.json", [] { eng::settings().load(); }, [] { eng::settings().load(); },
     [] { return eng::settings().getInt("RATE_KEY"); },
     [](int v) {
         eng::settings().setInt("RATE_KEY", v);
         eng::settings().save();
     },
     0, true},
    {"records file", "records.json", [] { progress::levelRecords().get(MConstants::GAME_MODES::LEVEL, 1); },
     [] { progress::levelRecords().load(); },
     [] { return static_cast<int>(progress::levelRecords().get(MConstants::GAME_MODES::LEVEL, 1).bestTime); },
     [](int v) { progress::levelRecords().recordWin(MConstants::GAME_MODES::LEVEL, 1, static_cast<float>(v), 1); }, 0,
     true},
};

/// A way of making a file unreadable, undone by the returned step.
struct Block {
    const char* name;
    // Compared as text inside the log line, so it must be the exact system message for the error
    // the block causes.
    const char* reason;  ///< the system's message for it
    // The returned step must run before the test opens files itself, as both blocks change
    // something that the whole process shares.
    std::function<std::function<void()>(const fs::path&)> apply;
};

const Block kBlocks[] = {
    {"no permission", "Permission denied",
     [](const fs::path& file) -> std::function<void()> {
         ::chmod(file.c_str(), 0);
         // Permissions do not stop root: read as nobody (the folder stays open to everyone).
         const bool root = ::geteuid() == 0;
         // The mode is changed before the switch of user, because the new user does not own the
         // file and could not change it.
         if (root) {
             EXPECT_EQ(::seteuid(65534), 0);
         }
         // Copies `file` and `root`: the step runs after this function has returned, when its
         // local variables are gone.
         return [file, root] {
             // Root comes back first, since the chmod that follows needs the file's owner or root.
             if (root) {
                 EXPECT_EQ(::seteuid(0), 0);
             }
             ::chmod(file.c_str(), 0644);
         };
     }},
    {"no file descriptor left", "Too many open files",
     [](const fs::path&) -> std::function<void()> {
         rlimit old{};
         ::getrlimit(RLIMIT_NOFILE, &old);
         // open() returns the lowest free number, and the soft limit is one above the highest
         // number allowed. If 5 is the lowest free, a limit of 5 permits only 0 to 4, which are
         // all taken, so the next open fails. Descriptors that are already open keep working.
         const int lowestFree = ::open("/dev/null", O_RDONLY);
         ::close(lowestFree);
         // Starts from the old limits so that the hard limit stays as it was. An ordinary process
         // may raise its soft limit again only up to that.
         rlimit low = old;
         low.rlim_cur = static_cast<rlim_t>(lowestFree);
         EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
         return [old] { EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &old), 0); };
     }},
};

class UnreadableStores : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::freshEngine(test_support::gameContentDir());
        dir_ = test_support::freshDataDir("unreadable");
        ::chmod(dir_.c_str(), 0755);
        // The settings are one object for the whole process, so they are emptied here and again
        // for each row; a key left from an earlier test could pass for one read from the file.
        eng::settings().clear();
    }
    void TearDown() override {
        eng::settings().clear();
        test_support::endTest(dir_);
    }
    // Counts the recent log lines that contain `part`. `freshEngine` clears those lines, so the
    // counts begin anew with each row that calls it.
    int lines(const std::string& part) const {
        int n = 0;
        for (const auto& l : eng::log().recent()) n += l.find(part) != std::string::npos;
        return n;
    }
    std::string bytes(const fs::path& f) const { return eng::readFile(f).value_or("<unreadable>"); }
    fs::path dir_;
};

// Each store goes through each block in the same steps: save 1234, fail to load, try to save 99,
// load a scene, save 5. The file must keep 1234 until the scene load has read it again.
TEST_F(UnreadableStores, AFileThatCannotBeOpenedIsLeftAloneNotSavedOverAndReadAgainAtTheNextSceneLoad) {
    for (const Store& s : kStores) {
        for (const Block& b : kBlocks) {
            SCOPED_TRACE(std::string(s.name) + ", " + b.name);
            test_support::freshEngine(test_support::gameContentDir());
            // The folder's name is built from the kind, the process and the test, so each row gets
            // the same path, emptied. That is why TearDown has just one folder to remove.
            dir_ = test_support::freshDataDir("unreadable");
            eng::settings().clear();
            const fs::path file = dir_ / s.file;
            s.create();
            s.saveValue(1234);
            const std::string saved = bytes(file);
            // Without this check, a file that was never written would give "<unreadable>" both
            // here and later, and the comparison after the failed load would pass for nothing.
            ASSERT_NE(saved, "<unreadable>");

            // Only the two loads run while the file is blocked. The checks wait until it is
            // unblocked, because `bytes` has to open the file too.
            const std::function<void()> unblock = b.apply(file);
            s.load();
            s.load();  // a retry that fails again says nothing more
            unblock();
            EXPECT_EQ(s.value(), s.fresh) << "played on a new store's values";
            // Only the opening of the message, which the stores share. What follows the semicolon
            // is checked for the save file alone.
            const std::string said =
                "The " + std::string(s.name) + " " + file.string() + " could not be read (" + b.reason + "); ";
            EXPECT_EQ(lines(said), 1);
            const std::vector<std::string> told = eng::log().takeForPlayer();
            // An ASSERT because the next line reads `told[0]`; a failure ends the whole test,
            // including the remaining rows.
            ASSERT_EQ(told.size(), 1u) << "the player is told once too";
            // Searching backwards from position 0 can match only at the very start, so this asks
            // whether the message begins with `said`.
            EXPECT_EQ(told[0].rfind(said, 0), 0u) << told[0];
            // One side is made a std::string so that the characters are compared and not two
            // pointers.
            const bool save = s.file == std::string("GameState.Gd");
            if (save) {
                EXPECT_EQ(lines(said + "your progress there is kept, and this run will not be saved"), 1);
                EXPECT_FALSE(PlayerDataController::Instance->saving()) << "the quit pop-up says so";
            }
            // The file can be opened again by now, so only the store's own memory of the failed
            // load can hold this save back.
            s.saveValue(99);
            EXPECT_EQ(bytes(file), saved) << "nothing saved over it";
            EXPECT_FALSE(fs::exists(file.string() + ".damaged")) << "nothing moved aside";
            EXPECT_EQ(lines("damaged"), 0);

            // Only the content folder changes, as the empty scene is among the fixtures. Calling
            // `freshEngine` here would reset the engine and lose the state under test.
            engine().contentDir = test_support::fixturesDir();
            ASSERT_TRUE(engine().loadSceneNow("physics_empty"));
            // The 99 set in memory is gone: the value from the file takes its place.
            EXPECT_EQ(s.value(), 1234) << "read at the scene load";
            EXPECT_EQ(lines("can be read again"), 1);
            s.saveValue(5);
            EXPECT_NE(bytes(file), saved) << "saved as usual again";
            if (save) {
                EXPECT_TRUE(PlayerDataController::Instance->saving());
            }
            EXPECT_EQ(lines(said), 1);
            // The message taken earlier must not come back, and the successful read adds none for
            // the player, only a log line.
            EXPECT_TRUE(eng::log().takeForPlayer().empty()) << "nothing more to tell";
        }
    }
}

TEST_F(UnreadableStores, AFileThatCannotBeDecodedIsReplacedByANewStore) {
    for (const Store& s : kStores) {
        SCOPED_TRACE(s.name);
        test_support::freshEngine(test_support::gameContentDir());
        dir_ = test_support::freshDataDir("unreadable");
        eng::settings().clear();
        const fs::path file = dir_ / s.file;
        // Written before `create`, so the store's first load meets it. The temporary stream closes
        // at the end of the statement, which puts the bytes in the file before anything reads it.
        std::ofstream(file, std::ios::binary) << "{ not what it should hold";
        s.create();
        EXPECT_EQ(s.value(), s.fresh);
        EXPECT_EQ(lines("could not be read"), 0);
        s.saveValue(42);
        EXPECT_NE(bytes(file), "{ not what it should hold") << "a new file";
        EXPECT_EQ(fs::exists(file.string() + ".damaged"), s.keepsDamagedAside);
        if (s.keepsDamagedAside) {
            EXPECT_EQ(bytes(file.string() + ".damaged"), "{ not what it should hold");
        }
        const std::string said = "The " + std::string(s.name) + " " + file.string() + " is damaged (";
        EXPECT_EQ(lines(said), 1);
        const std::vector<std::string> told = eng::log().takeForPlayer();
        ASSERT_EQ(told.size(), 1u) << "the player is told in the menu";
        EXPECT_EQ(told[0].rfind(said, 0), 0u) << told[0];
    }
}

// Both texts are valid JSON, so parsing succeeds and it is the check for an object that has to
// refuse them.
TEST_F(UnreadableStores, ASettingsFileThatIsNotAnObjectIsDamagedToo) {
    const struct {
        const char* bytes;
        const char* why;
    } cases[] = {
        {"[1, 2]", "it holds array, not an object"},
        {"7", "it holds number, not an object"},
    };
    const fs::path file = dir_ / "settings.json";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Removes the copy kept by the previous case, so the check below sees this case's copy. In
        // the first case there is none, and `remove` just returns false.
        fs::remove(file.string() + ".damaged");
        std::ofstream(file, std::ios::binary) << c.bytes;
        // Set in memory only and not saved. The load must drop it, which shows that the store goes
        // back to its defaults and does not keep its old values.
        eng::settings().setInt("RATE_KEY", 3);
        eng::settings().load();
        EXPECT_FALSE(eng::settings().hasKey("RATE_KEY")) << "the defaults";
        EXPECT_EQ(bytes(file.string() + ".damaged"), c.bytes) << "kept aside";
        // The log is not cleared between the cases, but the reason in the text differs, so each
        // line is counted once.
        EXPECT_EQ(lines("The settings file " + file.string() + " is damaged (" + c.why + "); it was kept as " +
                        file.string() + ".damaged and the settings start from their defaults."),
                  1);
    }
}

}  // namespace
