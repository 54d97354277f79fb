// A gameplay scene that is missing or broken, asked for from the menu or from a level (also one the
// game was started in by name): the player gets a pop-up naming it in the menu, never an endless
// loading screen, and keeps the progress.
#include <filesystem>
#include <fstream>

#include "level/screens/pause_menu_manager.h"
#include "level/vehicle_scene_manager.h"
#include "menu/loading.h"
#include "menu_fixture.h"
#include "platform/core/files.h"
#include "platform/ui/text.h"

namespace fs = std::filesystem;

namespace {

using Sub = MainMenuManager::SubMenuNames;

// Each case gets its own copy of the content to damage, so the shared game content stays whole for
// the other tests.
class LoadProblem : public MenuScene {
protected:
    void SetUp() override {
        MenuScene::SetUp();
        // The game's content, in a copy of the test's own that the cases may break.
        content_ = dataDir_.string() + "_content";
        // A run that was cut short may have left its copy behind, and the copy below fails on
        // files that already exist.
        fs::remove_all(content_);
        fs::copy(test_support::gameContentDir(), content_, fs::copy_options::recursive);
        eng::engine().contentDir = content_;
        MConstants::CurrentGameMode = MConstants::GAME_MODES::MOUNTAIN_LEVELS;
    }
    void TearDown() override {
        // The base goes first, so the menu scene is taken down before its content is deleted.
        MenuScene::TearDown();
        fs::remove_all(content_);
    }
    fs::path scene() const { return content_ / "scenes" / "Summer_5_day.json"; }
    bool inScene(const char* name) const { return eng::engine().activeScene()->name() == name; }
    fs::path content_;
};

TEST_F(LoadProblem, AMissingOrBrokenLevelSceneNamesItselfInTheMenuAndKeepsTheProgress) {
    // Each reason is the start of the expected message. The truncated one stops at the colon,
    // since the parser's own words follow and are not compared.
    const struct {
        const char* problem;
        void (*breakIt)(const fs::path&);
        const char* reason;
    } problems[] = {
        {"missing", [](const fs::path& f) { fs::remove(f); },
         "Summer_5_day could not be loaded (scenes/Summer_5_day.json: cannot be read (No such file or directory))."},
        {"truncated", [](const fs::path& f) { fs::resize_file(f, 3000); },
         "Summer_5_day could not be loaded (scenes/Summer_5_day.json: not valid JSON: "},
    };
    enum class From { Menu, Level, LevelStartedByName };
    for (const auto& p : problems) {
        // Two kinds of damage from three starting points make six passes, each with a new save and
        // content.
        for (const From from : {From::Menu, From::Level, From::LevelStartedByName}) {
            SCOPED_TRACE(std::string(p.problem) + ", from " + std::to_string(static_cast<int>(from)));
            // Puts back an intact copy of the content, because the pass before left its scene
            // missing or cut short.
            TearDown();
            SetUp();
            open();
            data().PlayerGold = 4321;
            if (from == From::LevelStartedByName) {
                // The progress saved by an earlier run; this one starts as with --scene, no menu loaded.
                data().CurrentEnvironment = 2;
                PlayerDataController::Instance->Save();
                // Clears what open() loaded, so the content folder and the mode have to be set
                // again before the scene is loaded by name.
                eng::engine().reset();
                eng::engine().contentDir = content_;
                MConstants::CurrentGameMode = MConstants::GAME_MODES::MOUNTAIN_LEVELS;
                // Called by hand before the load, as no menu is opened between the reset and the
                // level.
                MainMenuManager::hearLoadFailures();
                ASSERT_TRUE(eng::engine().loadSceneNow("Summer_5_day"));
            }
            if (from != From::Menu) {
                if (from == From::Level) menu().openGameModesMenu();
                // The load from the menu takes some frames. A level started by name is already in
                // its scene, so the loop ends at once.
                for (int i = 0; i < 20 && inScene("UIScene"); ++i) frames(1);
                ASSERT_TRUE(inScene("Summer_5_day"));
                // Broken only once the level is running: the first load has to succeed so that the
                // reload asked for by Retry is the one that fails.
                p.breakIt(scene());
                eng::findObjectOfType<VehicleSceneManager>()->PauseGame();
                frames(1);
                eng::engine().find("HUD/PausePanel")->get<PauseMenuManager>()->Retry();  // loads the level again
                // Waits up to 150 frames for the way back and stops as soon as the menu is there;
                // the two frames after it give the pop-up time to show.
                for (int i = 0; i < 150 && !inScene("UIScene"); ++i) frames(1);
                ASSERT_TRUE(inScene("UIScene")) << "back in the menu";
                frames(2);
            } else {
                p.breakIt(scene());
                menu().openGameModesMenu();
                // From the menu the failed load must never leave the menu scene, so a fixed number
                // of frames is run and the scene checked after them.
                for (int i = 0; i < 10; ++i) frames(1);
                ASSERT_TRUE(inScene("UIScene"));
            }
            EXPECT_TRUE(menu().isSubMenuVisible);
            EXPECT_EQ(menu().currentSubMenu, Sub::LOAD_PROBLEM);
            ASSERT_TRUE(shown("UI/LoadProblem"));
            EXPECT_FALSE(shown("UI/Loading")) << "the loading pop-up gave way";
            const std::string& text = find("UI/LoadProblem/Card/Text")->get<eng::Text>()->text;
            // Searching backwards from position 0 can only match at the very start, so this tests
            // that the text begins with the reason.
            EXPECT_EQ(text.rfind(p.reason, 0), 0u) << text;
            EXPECT_NE(text.find("Your progress is kept."), std::string::npos) << text;
            EXPECT_EQ(text.find(content_.string()), std::string::npos) << "no folder of the install";
            // Back closes it, and the menu answers again.
            back();
            EXPECT_FALSE(menu().isSubMenuVisible);
            // The first Back only closed the pop-up; this one leaves the menu beneath it, which
            // shows that the pop-up no longer takes the key.
            back();
            EXPECT_EQ(menu().currentMenuName, MainMenuManager::MenuNames::MAIN_MENU);
            EXPECT_EQ(data().PlayerGold, 4321);
            EXPECT_EQ(data().CurrentEnvironment, 2);
            PlayerDataController::Instance->Load();
            EXPECT_EQ(data().CurrentEnvironment, 2) << "saved before the load, as always";
        }
    }
}

TEST_F(LoadProblem, TheLoadingBarStopsFull) {
    open();
    menu().showSubMenu(Sub::LOADING);
    // The case asks for no scene, so nothing ends the loading screen: the bar has 300 frames to
    // run past its end and must still stand at exactly 1.
    for (int i = 0; i < 300; ++i) frames(1);
    Loading* bar = find("UI/Loading")->get<Loading>();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->value, 1.0f);
}

}  // namespace
