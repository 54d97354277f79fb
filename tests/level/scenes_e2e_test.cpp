// Every authored scene loads and runs its first second without an error, and the gameplay
// scenes do so in each way the menus can open them: every level, free mode, and a level number
// the scene does not have (a stale selection plays its nearest level).
#include <iostream>
#include <sstream>

#include "e2e_fixture.h"
#include "platform/core/time.h"
#include "platform/render/graphics.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/vehicle/follow_camera.h"
#include "state/level_records.h"
#include "state/player_data_controller.h"
#include "support/ui_reach.h"

namespace {

/// Runs `fn` with the engine log echoed into a string; returns the error lines.
template <class Fn>
std::string errorsDuring(Fn fn) {
    // The stream must outlive the redirect, because std::cerr writes into its buffer until the old
    // one is put back below. A failed ASSERT inside `fn` only returns from the function it stands
    // in, so the restore still runs, and callers check HasFatalFailure afterwards.
    std::ostringstream captured;
    std::streambuf* old = std::cerr.rdbuf(captured.rdbuf());
    // The echo is what sends log lines to std::cerr, so it is switched on only around `fn`. It is
    // left off afterwards, whatever it was before.
    eng::log().echo = true;
    fn();
    eng::log().echo = false;
    std::cerr.rdbuf(old);
    std::string errors, line;
    std::istringstream in(captured.str());
    // rfind with position 0 can match only at the start of a line, so a line that mentions "error:
    // " further in is not collected. Each kept line gets its newline back, which makes an empty
    // result mean that no error was logged.
    while (std::getline(in, line))
        if (line.rfind("error: ", 0) == 0) errors += line + "\n";
    return errors;
}

// Adds nothing to LevelE2E; it gives these tests a suite name of their own.
class AuthoredScenes : public LevelE2E {};

TEST_F(AuthoredScenes, EverySceneLoadsAndRunsWithoutErrors) {
    int scenes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TRACTOR_SOURCE_DIR "/content/scenes")) {
        // Other files may lie beside the scenes; only the .json ones count, and the stem of the
        // file name is the name the engine loads the scene by.
        if (entry.path().extension() != ".json") continue;
        const std::string name = entry.path().stem().string();
        ++scenes;
        // The load uses EXPECT, so a scene that fails to load is reported by name and the loop
        // still goes on to the remaining scenes. The second of running is inside the capture too,
        // so errors from the first frames count as well as those from loading.
        const std::string errors = errorsDuring([&] {
            std::string err;
            EXPECT_TRUE(eng::engine().loadSceneNow(name, &err)) << name << ": " << err;
            eng::engine().advance(1.0);
        });
        EXPECT_EQ(errors, "") << name;
        eng::engine().reset();
    }
    // Without this floor a content directory with no scenes in it would pass, since the loop above
    // would check nothing.
    EXPECT_GE(scenes, 3);
}

/// The bindings of every button, toggle and slider of the loaded scenes, inactive ones included,
/// that do not name an operation their target has.
std::string unresolvedBindings() {
    std::string problems;
    // A binding counts as broken when resolve() returns no `info`; its `error` text then becomes
    // one line of the result. The lambda appends to `problems`, so the widget lists of both scenes
    // below end up in one string, and an empty string means that every binding resolved.
    auto check = [&](const std::vector<eng::UIBinding>& list) {
        for (const eng::UIBinding& b : list)
            if (const auto r = b.resolve(); !r.info) problems += r.error + "\n";
    };
    // Objects that outlive a scene load live in the persistent scene, so its widgets are looked at
    // along with those of the scene just loaded.
    for (eng::Scene* scene : {eng::engine().activeScene(), &eng::engine().persistentScene()}) {
        for (eng::SceneObject* root : scene->roots()) {
            std::vector<eng::Button*> buttons;
            std::vector<eng::Toggle*> toggles;
            std::vector<eng::Slider*> sliders;
            // The `true` takes in inactive objects. Popups and panels start hidden, and a broken
            // button on one of them would otherwise go unnoticed until a player opened it.
            root->getAllInChildren(buttons, true);
            root->getAllInChildren(toggles, true);
            root->getAllInChildren(sliders, true);
            for (auto* c : buttons) check(c->onClick);
            for (auto* c : toggles) check(c->onValueChanged);
            for (auto* c : sliders) check(c->onValueChanged);
        }
    }
    return problems;
}

TEST_F(AuthoredScenes, EveryButtonToggleAndSliderCallsAnOperationOfItsTarget) {
    for (const auto& entry : std::filesystem::directory_iterator(TRACTOR_SOURCE_DIR "/content/scenes")) {
        if (entry.path().extension() != ".json") continue;
        const std::string name = entry.path().stem().string();
        std::string err;
        // ASSERT rather than EXPECT: after a failed load there would be no scene of this name to
        // inspect, and the bindings checked would not belong to it. The bindings themselves use
        // EXPECT, so one bad scene does not hide the next.
        ASSERT_TRUE(eng::engine().loadSceneNow(name, &err)) << name << ": " << err;
        EXPECT_EQ(unresolvedBindings(), "") << name;
        eng::engine().reset();
    }
}

/// Clicks an authored HUD button the way a press does (its bindings run).
void click(const std::string& path) {
    // The ASSERTs leave only this helper, not the test that called it; the test is marked as
    // failed and carries on with its next line. Requiring the button to be active in the hierarchy
    // keeps a test from pressing something a player could not see. Whether something else covers
    // the button is not looked at here; the desktop and phone test does that with `unreachable`.
    eng::SceneObject* o = eng::engine().find(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->activeInHierarchy()) << path;
    auto* button = o->get<eng::Button>();
    ASSERT_NE(button, nullptr) << path;
    button->click();
    eng::engine().frame(1.0f / 30.0f);
}

// Looks at the whole chain of parents, so a child of a hidden panel is not shown even when its own
// flag is on. A path that finds no object also counts as not shown.
bool shown(const std::string& path) {
    eng::SceneObject* o = eng::engine().find(path);
    return o && o->activeInHierarchy();
}

TEST_F(AuthoredScenes, HudButtonsAreWiredToTheirOperations) {
    load("Offroad_City_Env_Final", 1);
    // A failed ASSERT inside load() returns only from load(), so the test has to stop itself here
    // before it touches a scene that is not there.
    ASSERT_FALSE(HasFatalFailure());
    click("HUD/MissionPanel/Card/StartButton");
    EXPECT_TRUE(MConstants::isGameStarted);
    EXPECT_FALSE(shown("HUD/MissionPanel"));

    click("HUD/CameraButton");
    EXPECT_EQ(eng::FollowCamera::find()->view(), eng::CameraView::Orbit);
    EXPECT_TRUE(shown("HUD/CameraTutorial")) << "levels 1 to 5 explain the orbit view";
    // The first press went to the orbit view and two more must end on the follow view, so three
    // presses close the circle. The view in between is not checked.
    click("HUD/CameraButton");
    click("HUD/CameraButton");
    EXPECT_EQ(eng::FollowCamera::find()->view(), eng::CameraView::Follow);

    click("HUD/PauseButton");
    EXPECT_TRUE(shown("HUD/PausePanel"));
    EXPECT_LT(eng::Time::timeScale(), 0.01f);
    click("HUD/PausePanel/Card/ResumeButton");
    EXPECT_FALSE(shown("HUD/PausePanel"));
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);

    // The button is hidden in normal driving and click() refuses a hidden one, so the test shows
    // it by hand instead of rolling the tractor over.
    eng::engine().find("HUD/ResetButton")->setActive(true);  // as a roll-over shows it
    click("HUD/ResetButton");
    EXPECT_TRUE(shown("HUD/ResetOverlay")) << "a reset with cargo shows the overlay while the load is rebuilt";
    // The overlay has to be gone after 4.5 seconds, and by then each crate of the load must be
    // back on the bed: the count is compared with the vehicle's own goods list, not with a fixed
    // number.
    eng::engine().advance(4.5);
    EXPECT_FALSE(shown("HUD/ResetOverlay"));
    EXPECT_EQ(cratesOnBed(), static_cast<int>(VehicleSceneManager::instance->goodsList.size()));

    click("HUD/PauseButton");
    click("HUD/PausePanel/Card/GiveUpButton");
    EXPECT_FALSE(shown("HUD/PausePanel"));
    EXPECT_TRUE(shown("HUD/LevelEnd"));
    EXPECT_TRUE(shown("HUD/LevelEnd/Content/Card/Fail"));
    EXPECT_FALSE(shown("HUD/LevelEnd/Content/Card/Complete"));
    // Giving up shares the general reason text with a crash; no flag for a missed delivery or a
    // timeout was set on this path.
    EXPECT_EQ(eng::engine().find("HUD/LevelEnd/Content/Card/Fail/Reason")->get<eng::Text>()->text, "You Crashed!");

    // click() runs a single frame after the press, so the level must be back at its mission panel
    // by then, with the game-over flag cleared.
    click("HUD/LevelEnd/Content/Card/Fail/RetryButton");
    EXPECT_FALSE(MConstants::isGameOver) << "the level starts over";
    EXPECT_TRUE(shown("HUD/MissionPanel"));
}

TEST_F(AuthoredScenes, ThePauseAndLevelEndButtonsCanBePressedOnADesktopAndAPhone) {
    using test_support::unreachable;
    struct ScreenBack {  // the later tests get the desktop screen again, however this one ends
        ~ScreenBack() { eng::graphics().setScreenSize(1280, 720); }
    } screenBack;
    for (const eng::vec2 size : {eng::vec2(1280, 720), eng::vec2(2400, 1080)}) {
        eng::graphics().setScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
        // The store goes into the persistent scene before the level loads, so it is there when the
        // level ends and survives the second load further down.
        auto* store = eng::engine().persistentScene().createObject("Store")->add<PlayerDataController>();
        store->playerData.PlayerGold = 900;  // the lost level offers the skip
        // Level 2 is both the newest unlocked and the selected level. The win below therefore
        // unlocks level 3, which is one of the steps that bring up the rate prompt.
        store->playerData.LastUnlockedLevel = store->playerData.currentSelectLevel = 2;
        load("Offroad_City_Env_Final", 2);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(unreachable(eng::engine().find("HUD/MissionPanel")), "") << size.x << " mission panel";
        click("HUD/MissionPanel/Card/StartButton");
        eng::engine().frame(eng::engine().fixedFrameTime());
        EXPECT_EQ(unreachable(eng::engine().find("HUD")), "") << size.x << " driving";
        click("HUD/PauseButton");
        eng::engine().frame(eng::engine().fixedFrameTime());
        EXPECT_EQ(unreachable(eng::engine().find("HUD/PausePanel")), "") << size.x;
        click("HUD/PausePanel/Card/GiveUpButton");
        eng::engine().frame(eng::engine().fixedFrameTime());
        ASSERT_TRUE(shown("HUD/LevelEnd/Content/Card/Fail/SkipButton"));
        EXPECT_EQ(unreachable(eng::engine().find("HUD/LevelEnd")), "") << size.x << " failure panel";
        // Opens the question without answering it, so no gold is spent and level 2 is still the
        // newest one when it is loaded again below.
        click("HUD/LevelEnd/Content/Card/Fail/SkipButton");
        eng::engine().frame(eng::engine().fixedFrameTime());
        EXPECT_EQ(unreachable(eng::engine().find("HUD/LevelEnd/SkipPopup")), "") << size.x << " skip question";

        load("Offroad_City_Env_Final", 2);
        ASSERT_FALSE(HasFatalFailure());
        LevelOutcome::end(true);  // on to level 3: the rate prompt opens over the completion panel
        eng::engine().frame(eng::engine().fixedFrameTime());
        ASSERT_TRUE(shown("HUD/LevelEnd/RatePopup"));
        EXPECT_EQ(unreachable(eng::engine().find("HUD/LevelEnd/RatePopup")), "") << size.x << " rate question";
        click("HUD/LevelEnd/RatePopup/Page1/YesButton");
        eng::engine().frame(eng::engine().fixedFrameTime());
        EXPECT_EQ(unreachable(eng::engine().find("HUD/LevelEnd/RatePopup")), "") << size.x << " rate page";
        click("HUD/LevelEnd/RatePopup/Page2/LaterButton");
        eng::engine().frame(eng::engine().fixedFrameTime());
        EXPECT_EQ(unreachable(eng::engine().find("HUD/LevelEnd")), "") << size.x << " completion panel";
        // Done by hand so that the second screen size starts afresh, without the store and
        // progress of the first. SetUp has to come last, because the framework runs TearDown once
        // more after the test body and needs something to tear down.
        TearDown();
        SetUp();
    }
}

TEST_F(AuthoredScenes, TheLevelEndSaysHowItWentAndTheRecordsKeepTheBest) {
    eng::engine().persistentScene().createObject("Store")->add<PlayerDataController>();
    const auto text = [](const char* name) {
        return eng::engine().find(std::string("HUD/LevelEnd/Content/Card/") + name)->get<eng::Text>()->text;
    };
    const auto lit = [&](int star) {
        return shown(("HUD/LevelEnd/Content/Card/Complete/Stars/Star" + std::to_string(star) + "/Lit").c_str());
    };
    // Level 1 (par 50 s) finished in `seconds` of the clock; the clock runs on while it ends.
    const auto finish = [&](float seconds, const char* shows, bool dropACrate) {
        load("Offroad_City_Env_Final", 1);
        ASSERT_FALSE(HasFatalFailure());
        click("HUD/MissionPanel/Card/StartButton");
        eng::engine().advance(1.0);
        // With `revive` set, the fallen crate does not end the level, so the run can still be won
        // with 15 of 16 crates. The move has to come before the next second of driving, which
        // gives the game time to notice the loss.
        if (dropACrate) {  // as after a revive, when a fallen crate no longer ends the level
            HudMenuManager::instance->revive = true;
            VehicleSceneManager::instance->goodsList.front()->transform().translate({0, 0, -12});
        }
        eng::engine().advance(1.0);
        // Set after the driving and right before the win, so the result does not depend on how
        // long the test drove. The 2.5 seconds that follow prove that the time is taken at the
        // win: 70 must still read 1:10.0 afterwards, not 1:12.5.
        Timer::Instance->time = seconds;
        HudMenuManager::instance->GameComplete();
        eng::engine().advance(2.5);
        ASSERT_TRUE(shown("HUD/LevelEnd/Content/Card/Complete"));
        EXPECT_EQ(text("Level"), "LEVEL 1");
        EXPECT_EQ(text("Results/Time/Value"), shows);
        EXPECT_EQ(text("Results/Time/Caption"), "TIME") << "no limit";
        EXPECT_EQ(text("Results/Crates/Value"), dropACrate ? "15/16" : "16/16");
        EXPECT_EQ(text("Results/Coins/Value"), "0");
        EXPECT_EQ(text("Complete/Stars/Star3/Caption"), "UNDER 0:50");
    };
    // 70 seconds is over the par of 50, so the third star stays dark while the first two light up
    // for the win and the full load.
    finish(70.0f, "1:10.0", false);
    EXPECT_TRUE(lit(1) && lit(2));
    EXPECT_FALSE(lit(3)) << "over the par";
    EXPECT_EQ(text("Results/Best/Value"), "1:10.0");
    EXPECT_FALSE(shown("HUD/LevelEnd/Content/Card/Results/Best/NewBest")) << "the first win beats no best";

    // 45.25 seconds is under the par and beats the 70 of the first run. The display drops the last
    // digit and reads 0:45.2.
    finish(45.25f, "0:45.2", false);
    EXPECT_TRUE(lit(3));
    EXPECT_EQ(text("Results/Best/Value"), "0:45.2");
    EXPECT_TRUE(shown("HUD/LevelEnd/Content/Card/Results/Best/NewBest"));

    finish(40.0f, "0:40.0", true);
    EXPECT_TRUE(lit(1));
    EXPECT_FALSE(lit(2)) << "a crate lost";
    EXPECT_TRUE(shown("HUD/LevelEnd/Content/Card/Results/Best/NewBest"));
    // The two halves of the record come from different runs: 40 seconds from this one, which lost
    // a crate, and three stars from the 45.25 second run before it.
    EXPECT_EQ(progress::levelRecords().get(MConstants::GAME_MODES::LEVEL, 1), (progress::LevelRecord{40.0f, 3}))
        << "the fastest time and the most stars, not of one run";

    // A loss shows the time and the record, and no stars.
    load("Offroad_City_Env_Final", 2);
    ASSERT_FALSE(HasFatalFailure());
    click("HUD/MissionPanel/Card/StartButton");
    eng::engine().advance(3.0);
    click("HUD/PauseButton");
    click("HUD/PausePanel/Card/GiveUpButton");
    eng::engine().advance(0.1);
    ASSERT_TRUE(shown("HUD/LevelEnd/Content/Card/Fail"));
    EXPECT_FALSE(shown("HUD/LevelEnd/Content/Card/Complete"));
    EXPECT_EQ(text("Results/Time/Caption"), "TIME (LIMIT 1:30)");
    EXPECT_EQ(text("Results/Crates/Value"), "10/10");
    EXPECT_EQ(text("Results/Best/Value"), "-");
    // A loss leaves no trace in the records: the entry still equals a default one, which is why
    // the best time above reads "-".
    EXPECT_EQ(progress::levelRecords().get(MConstants::GAME_MODES::LEVEL, 2), progress::LevelRecord{});
}

TEST_F(AuthoredScenes, DecliningTheReviveShowsTheLevelEnd) {
    load("Offroad_City_Env_Final", 1);
    ASSERT_FALSE(HasFatalFailure());
    // The state of a lost game is set by hand, so the popup can be tested without an ad being
    // loaded.
    MConstants::isPlayerWin = false;
    MConstants::isGameOver = true;
    eng::engine().find("HUD/RevivePopup")->setActive(true);  // as GameOver offers it with an ad ready
    click("HUD/RevivePopup/Card/NoThanksButton");
    EXPECT_TRUE(shown("HUD/LevelEnd"));
    EXPECT_FALSE(shown("HUD/RevivePopup"));
}

struct Opening {
    const char* scene;
    MConstants::GAME_MODES mode;
    int level;
    int levelPlayed;  ///< what CurrentLevelNumber must be once the scene runs
};

class GameplayOpenings : public LevelE2E, public ::testing::WithParamInterface<Opening> {};

TEST_P(GameplayOpenings, SpawnTheVehicleWithTheMissionPanelUp) {
    const Opening o = GetParam();
    // The spawn happens during load(), so its log is captured here. errorsDuring returns normally
    // even if an ASSERT in load() failed, hence the separate check on the next line.
    std::string errors = errorsDuring([&] { load(o.scene, o.level, o.mode); });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(errors, "");
    EXPECT_EQ(MConstants::CurrentLevelNumber, o.levelPlayed);
    const eng::SceneObject* vehicle = VehicleSceneManager::instance->newVehicle;
    EXPECT_EQ(vehicle->tag, "PlayerMain");
    EXPECT_TRUE(vehicle->activeInHierarchy());
    EXPECT_FALSE(MConstants::isGameStarted);
    const ReadyToGO* start = eng::findObjectOfType<ReadyToGO>();
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->MissionInfo->activeInHierarchy());

    const auto& levels = LevelsManager::instance->Levels;
    for (size_t i = 0; i < levels.size(); ++i) {
        // Level numbers start at 1 and the list at 0. In free mode no level object may be active,
        // although that row also carries a played level of 1.
        const bool playing = o.mode != MConstants::GAME_MODES::FREE && static_cast<int>(i) + 1 == o.levelPlayed;
        EXPECT_EQ(levels[i]->object().activeSelf(), playing) << "level " << i + 1;
    }
    if (o.mode == MConstants::GAME_MODES::FREE) {
        EXPECT_TRUE(LevelsManager::instance->coins->activeSelf());
        // Free drives start at one of the levels' start markers.
        float nearest = 1e9f;
        // The vehicle is spawned one unit above its marker, so that unit is taken off before the
        // distance is measured. Starting from a huge value makes an empty level list fail instead
        // of pass.
        for (const Level* l : levels)
            nearest = std::min(nearest, glm::length(l->LastKnownPosition->transform.position() -
                                                    (vehicle->transform.position() - eng::vec3(0, 1, 0))));
        EXPECT_LT(nearest, 1.5f);
    } else {
        // The vehicle stands on its wheels at the start, the load (if any) on the bed.
        EXPECT_LT(glm::length(vehicle->transform.position() -
                              (levelInPlay()->LastKnownPosition->transform.position() + eng::vec3(0, 1, 0))),
                  1.0f);
        // Also holds for a level without a load: both sides are then 0.
        EXPECT_EQ(cratesOnBed(), static_cast<int>(VehicleSceneManager::instance->goodsList.size()));
    }
}

// The last row asks for level 16 of a series that ends at 15 and must play 15; the other rows play
// the level they ask for.
INSTANTIATE_TEST_SUITE_P(Authored, GameplayOpenings,
                         ::testing::Values(Opening{"Offroad_City_Env_Final", MConstants::GAME_MODES::LEVEL, 1, 1},
                                           Opening{"Offroad_City_Env_Final", MConstants::GAME_MODES::LEVEL, 2, 2},
                                           Opening{"Offroad_City_Env_Final", MConstants::GAME_MODES::LEVEL, 3, 3},
                                           Opening{"Offroad_City_Env_Final", MConstants::GAME_MODES::LEVEL, 15, 15},
                                           Opening{"Offroad_City_Env_Final", MConstants::GAME_MODES::FREE, 1, 1},
                                           Opening{"Summer_5_day", MConstants::GAME_MODES::MOUNTAIN_LEVELS, 1, 1},
                                           Opening{"Summer_5_day", MConstants::GAME_MODES::MOUNTAIN_LEVELS, 15, 15},
                                           Opening{"Summer_5_day", MConstants::GAME_MODES::MOUNTAIN_LEVELS, 16, 15}),
                         [](const auto& info) {
                             // GoogleTest needs names that are unique within the suite and free of
                             // spaces and punctuation. The requested level is used, not the played
                             // one: the rows for 15 and 16 both play 15 and would otherwise share
                             // the name MountainLevel15.
                             const Opening& o = info.param;
                             return std::string(o.scene[0] == 'O' ? "City" : "Mountain") +
                                    (o.mode == MConstants::GAME_MODES::FREE ? "Free"
                                                                            : "Level" + std::to_string(o.level));
                         });

}  // namespace
