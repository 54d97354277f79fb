// The analytics of a player's road, read back from the event file: the menu from an empty data
// folder, level 1 of the town, a pause, giving up, the level-end screen's retry, the pause
// screen's restart and the way back to the menu. Every usage event on that road is in the file,
// in order, with its parameters, under one session.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "level/ready_to_go.h"
#include "level/screens/game_over_menu_manager.h"
#include "menu/level_selection_menu_manager.h"
#include "menu/level_u_i_controller.h"
#include "menu/main_menu_manager.h"
#include "menu/mode_selection_menu.h"
#include "platform/analytics/analytics.h"
#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/os/app_version.h"
#include "platform/os/url_opener.h"
#include "platform/ui/button.h"
#include "state/m_constants.h"
#include "support/engine_fixture.h"

namespace {

class AnalyticsRoad : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::freshEngine(test_support::gameContentDir());
        dir_ = std::filesystem::temp_directory_path() / ("tractor_road_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        eng::setDataDir(dir_);
        eng::analytics().newSession();
        ASSERT_TRUE(eng::analytics().openFile(dir_ / "analytics.jsonl"));
    }
    void TearDown() override {
        test_support::endTest(dir_);
        eng::analytics().closeFile();
        eng::Time::setTimeScale(1.0f);
    }
    static void run(double seconds) { eng::engine().advance(seconds); }
    static void click(const char* path) {
        eng::SceneObject* o = eng::engine().find(path);
        ASSERT_TRUE(o) << path;
        ASSERT_TRUE(o->activeInHierarchy()) << path;
        o->get<eng::Button>()->click();
    }
    static std::string scene() { return eng::engine().activeScene()->name(); }
    /// The level's mission panel START, then a little driving.
    static void startLevel() {
        run(0.1);
        eng::findObjectOfType<ReadyToGO>()->StartGame();
        run(1.0);
    }

    std::filesystem::path dir_;
};

TEST_F(AnalyticsRoad, EveryEventOfTheRoadIsInTheFileInOrder) {
    std::string err;
    ASSERT_TRUE(eng::engine().loadSceneNow("UIScene", &err)) << err;
    run(0.1);
    MainMenuManager::Instance->StartMenuDrive();
    eng::findObjectOfType<ModeSelectionMenu>()->SelectMode(2);  // the town levels
    run(1.2);
    eng::SceneObject* level1 = eng::engine().find("UI/LevelSelectMenu/Board/Grid/Level1");
    ASSERT_TRUE(level1);
    eng::findObjectOfType<LevelSelectionMenuManager>()->onLevelClick(level1->get<LevelUIController>());
    run(0.1);
    MainMenuManager::Instance->openGameModesMenu();  // the garage's play
    run(1.0);
    ASSERT_EQ(scene(), "Offroad_City_Env_Final");

    startLevel();
    click("HUD/PauseButton");
    click("HUD/PausePanel/Card/ResumeButton");
    click("HUD/PauseButton");
    click("HUD/PausePanel/Card/GiveUpButton");  // closes the screen, then gives the level up
    run(2.0);
    ASSERT_TRUE(eng::engine().find("HUD/LevelEnd")->activeInHierarchy());
    eng::findObjectOfType<GameOverMenuManager>()->Retry();
    run(2.0);

    startLevel();
    click("HUD/PauseButton");
    click("HUD/PausePanel/Card/RetryButton");
    run(2.5);
    startLevel();
    click("HUD/PauseButton");
    click("HUD/PausePanel/Card/MenuButton");
    run(2.5);
    EXPECT_EQ(scene(), "UIScene");

    int torn = 0;
    ASSERT_TRUE(eng::analytics().waitUntilWritten());
    const std::vector<eng::AnalyticsEvent> all = eng::readEventFile(dir_ / "analytics.jsonl", &torn);
    EXPECT_EQ(torn, 0);
    std::vector<std::string> road;
    for (const eng::AnalyticsEvent& e : all) {
        EXPECT_EQ(e.session, eng::analytics().sessionId());
        if (e.name == "Ads_Analysis") {
            // Ad impressions and the connectivity probe, keyed by the version; their moments
            // depend on the ad network, so they are checked apart from the road.
            ASSERT_EQ(e.params.size(), 1u);
            EXPECT_EQ(e.params.begin()->first, eng::applicationVersion());
            continue;
        }
        std::string line = e.name;
        for (const auto& [k, v] : e.params) line += " " + k + "=" + v;
        road.push_back(line);
    }
    const std::vector<std::string> expected = {
        "MainMenuPlay",
        "SelectMode GameMode=2",
        "level_start level_index=1",
        "PauseResume",  // RESUME; GIVE UP closes the screen without reporting a resume
        "level_fail level_index=1 reason=You Crashed! seconds=1",  // given up after a second of driving
        "level_start level_index=1",                               // RETRY on the level-end screen
        "PauseRetry",
        "PauseExit",
    };
    EXPECT_EQ(road, expected);
}

}  // namespace
