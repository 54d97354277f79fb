// The HUD's screens and overlay: the level-end screen pays once, moves the progression on by
// the outcome and leads on once; the black overlay covers, fades and hides itself (and starts
// over when shown again, as the pick-up scene does). The pause screen has tests of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "ads/ads_manager.h"
#include "analytics/custom_event_script.h"
#include "level/check_point_controller.h"
#include "level/hud_menu_manager.h"
#include "level/level_outcome.h"
#include "level/screens/game_over_menu_manager.h"
#include "level/screens/overlay_fade.h"
#include "menu/main_menu_manager.h"
#include "platform/analytics/analytics.h"
#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/os/url_opener.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/vehicle/driving_controls.h"
#include "platform/vehicle/minimap.h"
#include "state/m_constants.h"
#include "state/player_data_controller.h"
#include "support/engine_fixture.h"

/// An ad facade with a full-screen ad ready for the level end.
class LevelEndTestAds : public AdsManager {
    TRACTOR_COMPONENT(LevelEndTestAds)
protected:
    // Reporting a loaded ad is enough to send the level-end screen down its ad-first path;
    // everything else stays as AdsManager has it.
    bool staticInterstitialLoaded() override { return true; }
};
// No fields of its own to describe, so only the base class is named.
void LevelEndTestAds::reflect(eng::Reflect<LevelEndTestAds>& r) { r.base<AdsManager>(); }
TRACTOR_REGISTER(LevelEndTestAds);

namespace {

// Runs against screens_hud, a small scene of its own, so the level-end logic is tested without
// driving a level. The store is not part of the setup, because one test checks what happens
// without it.
class LevelScreens : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::freshEngine();
        // Rewards are drawn at random within a band. The fixed seed makes a failure repeatable,
        // and it has to be set after the engine is renewed and before anything draws a number.
        eng::Random::seed(7);
        // The tests save and reload player data, so each works in a fresh directory, which
        // TearDown hands to endTest.
        dataDir_ = test_support::freshDataDir("screens");
        std::string err;
        ASSERT_TRUE(eng::engine().loadSceneNow("screens_hud", &err)) << err;
        eng::engine().frame(1.0f / 30.0f);
    }
    void TearDown() override { test_support::endTest(dataDir_); }

    // Placed in the persistent scene so that it outlives the scene loads some tests trigger. The
    // reference stays good until the engine is renewed, so a test that calls SetUp again has to
    // add a new store.
    PlayerDataController& addStore() {
        eng::SceneObject* o = eng::engine().persistentScene().createObject("Store");
        return *o->add<PlayerDataController>();
    }
    eng::SceneObject* find(const char* path) const { return eng::engine().find(path); }
    // Reads the object's own flag and ignores its parents, unlike a check of what is really
    // visible. The path must exist, as the result of find is used unchecked.
    bool shown(const char* path) const { return find(path)->activeSelf(); }
    std::string text(const char* path) const { return find(path)->get<eng::Text>()->text; }
    // Looked up anew on each call, because a reload of the scene replaces the component and a kept
    // reference would dangle.
    GameOverMenuManager& screen() const { return *find("HUD/LevelEnd")->get<GameOverMenuManager>(); }
    /// The level-end screen appears for the level `level` of `mode`.
    void end(int level, bool won, MConstants::GAME_MODES mode = MConstants::GAME_MODES::LEVEL) {
        // The three values must be in place before the object is activated: activation is what
        // makes the screen pay, save and choose its panel. Checkpoint, loss cause and the missed
        // or time-over flags are left to the test, which has to set them before calling this.
        MConstants::CurrentGameMode = mode;
        MConstants::CurrentLevelNumber = level;
        MConstants::isPlayerWin = won;
        find("HUD/LevelEnd")->setActive(true);
    }

    std::filesystem::path dataDir_;
};

// One row of the table below: the state before the level ends, then what must hold afterwards.
// goldMin is inclusive and goldMax exclusive, so the pair 0, 1 means exactly no gold. The unlocked
// and selected levels belong to the series of `mode`.
struct Ending {
    const char* name;
    MConstants::GAME_MODES mode;
    int level;
    bool won, passengerMissed, timeOver;
    int goldBefore, unlockedBefore, selectedBefore;
    bool rated;
    // expected
    const char* reason;  ///< "" for the completion panel
    int goldMin, goldMax;
    int unlocked, selected;
    bool ratePrompt, skip;
};

class LevelEndOutcomes : public LevelScreens, public ::testing::WithParamInterface<Ending> {};

TEST_P(LevelEndOutcomes, PanelRewardsAndProgression) {
    const Ending e = GetParam();
    PlayerDataController& store = addStore();
    PlayerDataSerializeable& p = store.playerData;
    const bool mountain = e.mode == MConstants::GAME_MODES::MOUNTAIN_LEVELS;
    // References into the store, so the same lines can set and later check whichever series the
    // mode belongs to. A free drive uses the fields of the normal levels.
    int& unlocked = mountain ? p.LastUnlockedMountainLevel : p.LastUnlockedLevel;
    int& selected = mountain ? p.currentSelectMountainLevel : p.currentSelectLevel;
    p.PlayerGold = e.goldBefore;
    unlocked = e.unlockedBefore;
    selected = e.selectedBefore;
    p.isRateUSDone = e.rated;
    const int cashBefore = p.PlayerCash, xpBefore = p.xpoints;
    MConstants::isPassengerMissed = e.passengerMissed;
    MConstants::isTimeOver = e.timeOver;
    // Without a checkpoint behind it a lost level pays no cash or experience, and the bands
    // checked below would fail for the losing rows.
    CheckPointController::instance->resetPoint = find("Chain/Gate1");  // driven past a checkpoint
    // Turned on so that the check at the end proves the screen hides it, rather than finding it
    // hidden already.
    find("HUD/Revive")->setActive(true);
    end(e.level, e.won, e.mode);

    const bool complete = *e.reason == '\0';
    EXPECT_EQ(shown("HUD/LevelEnd/Complete"), complete);
    EXPECT_EQ(shown("HUD/LevelEnd/Win"), complete);
    EXPECT_EQ(shown("HUD/LevelEnd/Fail"), !complete);
    EXPECT_EQ(shown("HUD/LevelEnd/Lose"), !complete);
    if (!complete) {
        EXPECT_EQ(text("HUD/LevelEnd/Reason"), e.reason);
    }
    const GameOverMenuManager& s = screen();
    EXPECT_GE(s.gold, e.goldMin);
    EXPECT_LT(s.gold, e.goldMax);
    EXPECT_EQ(text("HUD/LevelEnd/Gold"), std::to_string(s.gold));
    // The stored gold is compared with the amount the screen says it paid, so the draw itself may
    // land anywhere in the band.
    EXPECT_EQ(p.PlayerGold, e.goldBefore + s.gold);
    EXPECT_EQ(p.PlayerCash - cashBefore, s.cash);
    EXPECT_GE(s.cash, 500);
    EXPECT_LT(s.cash, 1000);
    EXPECT_EQ(p.xpoints - xpBefore, s.experience);
    EXPECT_GE(s.experience, 200);
    EXPECT_LT(s.experience, 300);
    EXPECT_EQ(unlocked, e.unlocked);
    EXPECT_EQ(selected, e.selected);
    EXPECT_EQ(shown("HUD/LevelEnd/Rate"), e.ratePrompt);
    EXPECT_EQ(shown("HUD/LevelEnd/Skip"), e.skip);
    EXPECT_TRUE(eng::DrivingControls::instance->isHandBreakByGameOver);
    EXPECT_FALSE(shown("HUD/Revive"));
    // Saved at once: the file holds what memory holds.
    PlayerDataSerializeable inMemory = p;
    // Load overwrites the data that `p` refers to, so the copy had to be taken first; comparing
    // `p` with itself would prove nothing.
    store.Load();
    EXPECT_EQ(store.playerData, inMemory);
}

using M = MConstants::GAME_MODES;
// The rating question comes with a win that newly unlocks level 3, 6 or 9, for players who have
// not rated. The replay of level 5 moves the selection to 6 but unlocks nothing, so it does not
// ask. The skip needs a loss, at least 500 gold, a level before the last and a mode other than the
// free drive: 500 offers it, 499 does not. When both flags are set, the missed delivery is named
// before the timeout.
INSTANTIATE_TEST_SUITE_P(
    Endings, LevelEndOutcomes,
    ::testing::Values(
        Ending{"FirstWin", M::LEVEL, 1, true, false, false, 0, 1, 1, false, "", 800, 1000, 2, 2, false, false},
        Ending{"WinOnToLevel3AsksForARating", M::LEVEL, 2, true, false, false, 0, 2, 2, false, "", 800, 1000, 3, 3,
               true, false},
        Ending{"RatedPlayersAreNotAskedAgain", M::LEVEL, 2, true, false, false, 0, 2, 2, true, "", 800, 1000, 3, 3,
               false, false},
        Ending{"WinOnToLevel6AsksForARating", M::LEVEL, 5, true, false, false, 0, 5, 5, false, "", 2200, 2500, 6, 6,
               true, false},
        Ending{"WinOnToLevel9AsksForARating", M::MOUNTAIN_LEVELS, 8, true, false, false, 0, 8, 8, false, "", 3000, 4000,
               9, 9, true, false},
        Ending{"WinOnToLevel8DoesNotAsk", M::LEVEL, 7, true, false, false, 0, 7, 7, false, "", 3000, 4000, 8, 8, false,
               false},
        Ending{"ReplayUnlocksNothingButMovesTheSelection", M::LEVEL, 5, true, false, false, 0, 8, 5, false, "", 2200,
               2500, 8, 6, false, false},
        Ending{"Level9Band", M::LEVEL, 9, true, false, false, 0, 9, 9, true, "", 3000, 4000, 10, 10, false, false},
        Ending{"Level12Band", M::LEVEL, 12, true, false, false, 0, 12, 12, true, "", 8000, 10000, 13, 13, false, false},
        Ending{"LastLevelUnlocksNothing", M::LEVEL, 15, true, false, false, 0, 15, 15, false, "", 15000, 20000, 15, 15,
               false, false},
        Ending{"MountainWinMovesTheMountainSeries", M::MOUNTAIN_LEVELS, 1, true, false, false, 0, 1, 1, false, "", 800,
               1000, 2, 2, false, false},
        Ending{"TimeOutWith500GoldOffersTheSkip", M::LEVEL, 3, false, false, true, 500, 3, 3, false, "Time Over!", 0, 1,
               3, 3, false, true},
        Ending{"CrashWith499GoldOffersNoSkip", M::LEVEL, 3, false, false, false, 499, 3, 3, false, "You Crashed!", 0, 1,
               3, 3, false, false},
        Ending{"MissedDeliveryBeforeTimeOut", M::LEVEL, 4, false, true, true, 900, 4, 4, false,
               "You Missed The Delivery Pacakage!", 0, 1, 4, 4, false, true},
        Ending{"NoSkipOnTheLastLevel", M::LEVEL, 15, false, false, false, 900, 15, 15, false, "You Crashed!", 0, 1, 15,
               15, false, false},
        Ending{"FreeDrivePaysALittleGoldAndNoSkip", M::FREE, 1, false, false, false, 900, 4, 4, false, "You Crashed!",
               20, 50, 4, 4, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelScreens, ALossPaysOnlyWhenItWasDrivenForAndSaysWhatHappened) {
    // Nothing to farm by restarting: a level given up, or lost before its first checkpoint, pays
    // no cash or experience (and no gold); a free drive has no checkpoints but is paid unless
    // given up. The detail line under the reason names the cause.
    struct Case {
        const char* name;
        MConstants::GAME_MODES mode;
        bool pastACheckpoint;
        LossCause cause;
        bool paid;
        const char* detail;
    } cases[] = {
        {"a crate past a checkpoint", M::LEVEL, true, LossCause::CrateFell, true, "A crate fell off the trolley."},
        {"a crate before the first checkpoint", M::MOUNTAIN_LEVELS, false, LossCause::CrateFell, false,
         "A crate fell off the trolley."},
        {"given up past a checkpoint", M::LEVEL, true, LossCause::GaveUp, false, "You gave up."},
        {"the clock", M::LEVEL, true, LossCause::TimeOver, true, "The clock ran out before the delivery."},
        {"a free drive into the water", M::FREE, false, LossCause::Water, true, "The tractor drove into the water."},
        {"a free drive given up", M::FREE, false, LossCause::GaveUp, false, "You gave up."},
    };
    // The reason line follows the missed and time-over flags, which no case sets, so even the
    // clock case reads "You Crashed!". Only the detail line follows the recorded cause.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a scene whose screen has not paid yet and a store without the previous
        // case's earnings. SetUp comes last so that the framework's own TearDown finds a running
        // engine.
        TearDown();
        SetUp();
        PlayerDataSerializeable& p = addStore().playerData;
        // Copies, because `p` refers to the live data that the level end changes.
        const int gold = p.PlayerGold, cash = p.PlayerCash, xp = p.xpoints;
        if (c.pastACheckpoint) CheckPointController::instance->resetPoint = find("Chain/Gate1");
        // Has to come before end(), since the screen reads the cause while it appears.
        LevelOutcome::recordLoss(c.cause);
        end(3, false, c.mode);
        EXPECT_EQ(text("HUD/LevelEnd/Reason"), "You Crashed!");
        EXPECT_EQ(text("HUD/LevelEnd/Detail"), c.detail);
        EXPECT_EQ(p.PlayerCash > cash, c.paid);
        EXPECT_EQ(p.xpoints > xp, c.paid);
        if (!c.paid) {
            EXPECT_EQ(p.PlayerGold, gold);
            // The screen's own figures must be zero too, so that it does not show a reward that
            // was not paid.
            EXPECT_EQ(screen().cash + screen().experience + screen().gold, 0);
        }
    }
}

TEST_F(LevelScreens, LevelEndPaysOnceAndSetsTheTimeScaleBack) {
    PlayerDataController& store = addStore();
    store.playerData.PlayerGold = 0;
    // Without the reset to 1 the slow clock would carry over into the level-end screen and
    // whatever is loaded next.
    eng::engine().setTimeScale(0.001f);  // ended under the pause screen's slow motion
    end(1, true);
    EXPECT_FLOAT_EQ(eng::engine().timeScale, 1.0f);
    const int paid = store.playerData.PlayerGold;
    // Hiding and showing the object runs its activation a second time; neither the gold nor the
    // unlocked level may move again.
    find("HUD/LevelEnd")->setActive(false);
    find("HUD/LevelEnd")->setActive(true);
    EXPECT_EQ(store.playerData.PlayerGold, paid);
    EXPECT_EQ(store.playerData.LastUnlockedLevel, 2);
}

TEST_F(LevelScreens, EnoughExperienceForTheNextRankOffersTheRankUpInTheMenu) {
    PlayerDataSerializeable& p = addStore().playerData;
    // A static flag, so it outlives the engine of a single test. It is cleared before the check
    // and again afterwards, so that no later test sees a rank-up that is not its own.
    MainMenuManager::isRankUp = false;
    p.Rank = 1;
    // Even the smallest payment is enough: 300 + 200 is exactly 500. The result therefore does not
    // depend on the draw.
    p.xpoints = 300;  // a level pays 200 to 299: this one passes the 500 of rank 2
    end(2, true);
    EXPECT_GE(p.xpoints, 500);
    EXPECT_TRUE(MainMenuManager::isRankUp);
    MainMenuManager::isRankUp = false;
}

TEST_F(LevelScreens, TooLittleExperienceOffersNoRankUp) {
    PlayerDataSerializeable& p = addStore().playerData;
    MainMenuManager::isRankUp = false;
    p.Rank = 2;
    // Even the largest payment would fall short: 600 + 299 = 899, below 1250.
    p.xpoints = 600;  // rank 3 needs 1250
    end(2, false);
    EXPECT_FALSE(MainMenuManager::isRankUp);
}

TEST_F(LevelScreens, ExitsActOnce) {
    PlayerDataController& store = addStore();
    store.playerData.PlayerGold = 1200;
    store.playerData.LastUnlockedLevel = store.playerData.currentSelectLevel = 3;
    end(3, false);
    ASSERT_TRUE(shown("HUD/LevelEnd/Skip"));
    screen().skipButtonClick();
    EXPECT_TRUE(shown("HUD/LevelEnd/SkipUI"));
    // The first Yes takes 500 of the 1200 gold and moves on to level 4. The three calls after it
    // must do nothing: a second charge would leave 200, and a further step would reach level 5.
    screen().skipLevelYesClick();
    screen().skipLevelYesClick();  // a double press
    screen().NextLevel();
    screen().Retry();
    EXPECT_FALSE(shown("HUD/LevelEnd/SkipUI"));
    EXPECT_EQ(store.playerData.PlayerGold, 700);
    EXPECT_EQ(store.playerData.LastUnlockedLevel, 4);
    EXPECT_EQ(store.playerData.currentSelectLevel, 4);
    EXPECT_EQ(MConstants::CurrentLevelNumber, 4);
    EXPECT_TRUE(MainMenuManager::isGoToCampaign);
    EXPECT_TRUE(shown("HUD/Loading"));
    // The scene change is only scheduled at this point; the clock is not advanced, so the old
    // screen can still be inspected.
    EXPECT_TRUE(screen().isInvoking("LoadsceneOnnext"));
}

TEST_F(LevelScreens, SkipRechecksTheGoldAtConfirm) {
    PlayerDataController& store = addStore();
    store.playerData.PlayerGold = 600;
    end(2, false);
    ASSERT_TRUE(shown("HUD/LevelEnd/Skip"));
    // The button was offered at 600 gold, so only a new check at the confirmation can refuse. The
    // refusal must leave the gold, the level and the loading screen untouched.
    store.playerData.PlayerGold = 499;  // spent elsewhere while the confirmation was open
    screen().skipButtonClick();
    screen().skipLevelYesClick();
    EXPECT_EQ(store.playerData.PlayerGold, 499);
    EXPECT_EQ(MConstants::CurrentLevelNumber, 2);
    EXPECT_FALSE(shown("HUD/Loading"));
}

TEST_F(LevelScreens, RetryUndoesTheWinsStepAndFallsBackToTheModesScene) {
    PlayerDataController& store = addStore();
    store.playerData.CurrentEnvironment = 7;  // damaged
    // The win has already moved the selection from 1 to 2. Retry has to put it back to 1 and save,
    // or the player would find level 2 selected after choosing to replay level 1.
    end(1, true);
    ASSERT_EQ(store.playerData.currentSelectLevel, 2);
    screen().Retry();
    EXPECT_EQ(store.playerData.currentSelectLevel, 1);
    store.Load();
    EXPECT_EQ(store.playerData.currentSelectLevel, 1) << "saved";
    bool fellBack = false;
    // The fallback shows only in the log, so the recent lines are searched for the message that
    // names the bad environment and the scene played instead.
    for (const std::string& line : eng::log().recent())
        fellBack |= line.find("environment 7 does not exist; playing Offroad_City_Env_Final") != std::string::npos;
    EXPECT_TRUE(fellBack);
}

TEST_F(LevelScreens, AReadyAdComesFirstAndTheScreenAfterASecond) {
    addStore();
    eng::engine().persistentScene().createObject("Ads")->add<LevelEndTestAds>();
    // The map sits under a root of its own because the screen hides that root, not the map object.
    // Both must exist before end(), which is when the hiding happens.
    eng::SceneObject* mapRoot = eng::engine().activeScene()->createObject("MapRoot");
    eng::engine().activeScene()->createObject("Map", mapRoot)->add<eng::Minimap>();
    end(1, true);
    EXPECT_TRUE(shown("HUD/LevelEnd/ViewAd"));
    EXPECT_FALSE(shown("HUD/LevelEnd/Content"));
    EXPECT_TRUE(shown("HUD/LevelEnd/Complete")) << "paid and shown behind the notice";
    EXPECT_FALSE(mapRoot->activeSelf()) << "the minimap is put away";
    // The two advances stand on either side of the one-second notice: still up at 0.9 seconds,
    // gone at 1.1.
    eng::engine().advance(0.9);
    EXPECT_TRUE(shown("HUD/LevelEnd/ViewAd"));
    eng::engine().advance(0.2);
    EXPECT_FALSE(shown("HUD/LevelEnd/ViewAd"));
    EXPECT_TRUE(shown("HUD/LevelEnd/Content"));
}

TEST_F(LevelScreens, WithoutAnAdTheScreenShowsAtOnce) {
    addStore();
    end(1, false);
    EXPECT_FALSE(shown("HUD/LevelEnd/ViewAd"));
    EXPECT_TRUE(shown("HUD/LevelEnd/Content"));
    // Nothing may be left scheduled either, or an ad step would run later over a screen that is
    // already up.
    EXPECT_FALSE(screen().isInvoking("ShowAd"));
}

TEST_F(LevelScreens, NextLevelOfTheMountainSeriesReloadsTheSceneASecondLater) {
    addStore();
    // Set beforehand to show that NextLevel clears the other menu targets and leaves just the one
    // for the mountain series.
    MainMenuManager::isGoToGrage = true;
    end(4, true, MConstants::GAME_MODES::MOUNTAIN_LEVELS);
    screen().NextLevel();
    EXPECT_TRUE(shown("HUD/Loading"));
    EXPECT_TRUE(MainMenuManager::isGoToMountain);
    EXPECT_FALSE(MainMenuManager::isGoToCampaign);
    EXPECT_FALSE(MainMenuManager::isGoToGrage);
    EXPECT_EQ(MConstants::CurrentLevelNumber, 5);
    eng::engine().advance(0.9);
    EXPECT_TRUE(find("HUD/LevelEnd")->activeSelf()) << "still the ended level";
    eng::engine().advance(0.3);
    // The reloaded scene has the same name as the old one, so the name alone proves nothing. The
    // level-end object being hidden again is what shows that the scene is a new copy.
    EXPECT_EQ(eng::engine().activeScene()->name(), "screens_hud");
    EXPECT_FALSE(find("HUD/LevelEnd")->activeSelf()) << "a fresh copy of the level's scene";
}

TEST_F(LevelScreens, ContinueLeavesForTheMenuAfterTwoSecondsThenReports) {
    eng::engine().persistentScene().createObject("Analytics")->add<CustomEventScript>();
    addStore();
    end(2, false);
    // The loss has already sent its own level_fail event, which would otherwise be counted with
    // the exit event below.
    eng::analytics().clearRecent();
    screen().Continue();
    screen().Continue();  // a double press
    EXPECT_TRUE(shown("HUD/Loading"));
    eng::engine().advance(1.9);
    EXPECT_EQ(eng::engine().activeScene()->name(), "screens_hud");
    // Nothing may be reported while the old scene is still up; the event belongs to the arrival in
    // the menu, between 1.9 and 2.1 seconds.
    EXPECT_TRUE(eng::analytics().recent().empty());
    eng::engine().advance(0.2);
    EXPECT_EQ(eng::engine().activeScene()->name(), "UIScene");
    // A single event also proves that the second press was ignored. The ASSERT guards the index 0
    // used below.
    ASSERT_EQ(eng::analytics().recent().size(), 1u);
    EXPECT_EQ(eng::analytics().recent()[0].name, "GameOverExit");
    EXPECT_TRUE(eng::analytics().recent()[0].params.empty());
}

TEST_F(LevelScreens, RetrySendsTheLevelStartOfItsSeries) {
    eng::engine().persistentScene().createObject("Analytics")->add<CustomEventScript>();
    addStore().playerData.CurrentEnvironment = 2;
    end(6, false, MConstants::GAME_MODES::MOUNTAIN_LEVELS);
    // Drops the level_fail_m event that end() has just sent, so that only the one from Retry
    // remains.
    eng::analytics().clearRecent();
    screen().Retry();
    ASSERT_EQ(eng::analytics().recent().size(), 1u);
    EXPECT_EQ(eng::analytics().recent()[0].name, "level_start_m");
    EXPECT_EQ(eng::analytics().recent()[0].params, (eng::AnalyticsParams{{"level_index", "6"}}));
    bool fellBack = false;
    for (const std::string& line : eng::log().recent()) fellBack |= line.find("does not exist") != std::string::npos;
    EXPECT_FALSE(fellBack) << "environment 2 is the mountain's own scene";
}

TEST_F(LevelScreens, LastLevelLeadsToTheModeChoice) {
    addStore();
    end(15, true);
    screen().NextLevel();
    EXPECT_TRUE(MainMenuManager::isModeScreen);
    // There is no level 16 to move on to, so the number stays at 15 and the menu is told to open
    // on the choice of mode.
    EXPECT_EQ(MConstants::CurrentLevelNumber, 15);
}

TEST_F(LevelScreens, NeverAskAgainIsSavedAtOnce) {
    PlayerDataController& store = addStore();
    // With level 2 as the newest unlocked level, this win unlocks level 3 and so brings up the
    // rate prompt.
    store.playerData.LastUnlockedLevel = store.playerData.currentSelectLevel = 2;
    end(2, true);
    ASSERT_TRUE(shown("HUD/LevelEnd/Rate"));
    screen().NeverShoRateUS();
    EXPECT_FALSE(shown("HUD/LevelEnd/Rate"));
    // Reading the file back replaces what is in memory, so the flag can only be true if it had
    // been written already.
    store.Load();
    EXPECT_TRUE(store.playerData.isRateUSDone);
    EXPECT_TRUE(eng::UrlOpener::opened().empty());
}

TEST_F(LevelScreens, RateButtonSavesAndOpensTheStorePage) {
    PlayerDataController& store = addStore();
    store.playerData.LastUnlockedLevel = store.playerData.currentSelectLevel = 2;
    end(2, true);
    screen().RateUSURL();
    EXPECT_FALSE(shown("HUD/LevelEnd/Rate"));
    store.Load();
    EXPECT_TRUE(store.playerData.isRateUSDone);
    // Exactly one page is opened; the count is asserted first so that reading entry 0 is valid.
    ASSERT_EQ(eng::UrlOpener::opened().size(), 1u);
    EXPECT_EQ(eng::UrlOpener::opened()[0], MConstants::RATE_US);
}

TEST_F(LevelScreens, WithoutAStoreTheScreenShowsButPaysNothing) {
    end(1, true);
    EXPECT_TRUE(shown("HUD/LevelEnd/Complete"));
    // The reward is still drawn and shown, but there is no player data to add it to.
    EXPECT_GE(screen().gold, 800);
    EXPECT_FALSE(shown("HUD/LevelEnd/Skip"));
}

TEST_F(LevelScreens, EventsOfTheLevelEnd) {
    eng::engine().persistentScene().createObject("Analytics")->add<CustomEventScript>();
    struct Case {
        MConstants::GAME_MODES mode;
        bool won;
        const char* event;  ///< "" for none
    };
    for (const Case c : {Case{M::LEVEL, true, "level_complete"}, Case{M::MOUNTAIN_LEVELS, true, "level_complete_m"},
                         Case{M::LEVEL, false, "level_fail"}, Case{M::MOUNTAIN_LEVELS, false, "level_fail_m"},
                         Case{M::FREE, false, ""}}) {
        // Cleared on each pass, as the analytics object lives in the persistent scene and its
        // events pile up over the cases. Only the HUD scene is loaded again, which gives every
        // case a level-end screen that has not run yet.
        eng::analytics().clearRecent();
        std::string err;
        ASSERT_TRUE(eng::engine().loadSceneNow("screens_hud", &err)) << err;
        eng::engine().frame(1.0f / 30.0f);
        end(4, c.won, c.mode);
        const auto& sent = eng::analytics().recent();
        // A free drive is not a level of a series, so its end sends no event.
        if (*c.event == '\0') {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u) << c.event;
        EXPECT_EQ(sent[0].name, c.event);
        // A loss says why; this HUD has no level clock, so no seconds.
        const eng::AnalyticsParams won{{"level_index", "4"}}, lost{{"level_index", "4"}, {"reason", "You Crashed!"}};
        EXPECT_EQ(sent[0].params, c.won ? won : lost);
    }
}

// The format is a fixed key, not a pattern: an unknown one such as "mm:ss" gives "error". Digits
// beyond those shown are cut, never rounded, so 59.999 does not become a full minute. A key
// without a minutes part drops the minutes: 65.237 with "00.00" gives seconds 05 and hundredths
// 23, joined by a colon although the key has a dot.
TEST(FloatToTime, FormatsByKey) {
    struct Case {
        float seconds;
        const char* format;
        const char* text;
    };
    const Case cases[] = {
        {59.999f, "#0:00.000", "0:59.999"}, {125.5f, "#00:00", "02:05"},   {65.237f, "00.00", "05:23"},
        {65.237f, "0:00.00", "1:05.23"},    {65.237f, "0:00.0", "1:05.2"}, {0.0f, "0:00.000", "0:00.000"},
        {605.25f, "#0:00", "10:05"},        {7.5f, "#0.0", "7:5"},         {3.125f, "00.000", "03:125"},
        {3.125f, "#00.000", "03:125"},      {12.5f, "00.0", "12:5"},       {61.5f, "#0:00.0", "1:01.5"},
        {61.5f, "#0:00.00", "1:01.50"},     {10.0f, "mm:ss", "error"},     {10.0f, "", "error"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameOverMenuManager::FloatToTime(c.seconds, c.format), c.text) << c.seconds << " " << c.format;
}

TEST_F(LevelScreens, BlackOverlayCoversFadesAndHides) {
    eng::SceneObject* black = find("HUD/Black");
    const eng::Image* image = black->get<eng::Image>();
    black->setActive(true);
    eng::engine().advance(0.2);
    EXPECT_FLOAT_EQ(image->color.a, 0.9f) << "fully covered while held";
    eng::engine().advance(0.4);  // 0.6 s: half way through the fade
    EXPECT_TRUE(black->activeSelf());
    // Half of the authored 0.9 is 0.45. The tolerance is there because the fade moves in frame
    // steps and need not land exactly on the middle.
    EXPECT_NEAR(image->color.a, 0.45f, 0.05f);
    eng::engine().advance(0.4);
    // One second after it was shown, the overlay must have switched itself off without any call
    // from outside.
    EXPECT_FALSE(black->activeSelf());
    EXPECT_FLOAT_EQ(image->color.a, 0.9f) << "the authored opacity is kept for the next time";
}

TEST_F(LevelScreens, BlackOverlayShownAgainStartsOver) {
    eng::SceneObject* black = find("HUD/Black");
    black->setActive(true);
    eng::engine().advance(0.6);  // fading
    // Switched off in mid-fade and on again in the same frame; the second activation must put the
    // full opacity back and restart the clock.
    black->setActive(false);
    black->setActive(true);
    eng::engine().advance(0.2);
    EXPECT_FLOAT_EQ(black->get<eng::Image>()->color.a, 0.9f);
    eng::engine().advance(0.6);
    // 0.8 seconds into the second showing it must still be up. Counted from the first showing, 1.4
    // seconds have passed, and an overlay that had kept its old clock would be gone.
    EXPECT_TRUE(black->activeSelf()) << "the restarted overlay runs its full time";
}

}  // namespace
