// The HUD's interim screens and overlay: the level-end panel says how the level ended, the pause
// panel closes, and the black overlay covers, fades and hides itself (and starts over when shown
// again, as the pick-up scene does).
#include <gtest/gtest.h>

#include "level/hud_menu_manager.h"
#include "level/screens/level_end_panel.h"
#include "level/screens/overlay_fade.h"
#include "level/screens/pause_panel.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/vehicle/driving_controls.h"
#include "state/m_constants.h"

namespace {

class LevelScreens : public ::testing::Test {
protected:
    void SetUp() override {
        eng::engine().reset();
        eng::log().echo = false;
        MConstants::resetToStart();
        eng::engine().contentDir = TRACTOR_SOURCE_DIR "/tests/fixtures";
        std::string err;
        ASSERT_TRUE(eng::engine().loadSceneNow("screens_hud", &err)) << err;
        eng::engine().frame(1.0f / 30.0f);
    }
    void TearDown() override { eng::engine().reset(); }

    eng::SceneObject* find(const char* path) const { return eng::engine().find(path); }
    std::string text(const char* path) const { return find(path)->get<eng::Text>()->text; }
};

struct Ending {
    const char* name;
    bool won, passengerMissed, timeOver;
    const char* title;
    const char* detail;
    const char* badge;
};

class LevelEndTexts : public LevelScreens, public ::testing::WithParamInterface<Ending> {};

TEST_P(LevelEndTexts, ShowTheOutcomeAndItsReason) {
    const Ending e = GetParam();
    MConstants::isPlayerWin = e.won;
    MConstants::isPassengerMissed = e.passengerMissed;
    MConstants::isTimeOver = e.timeOver;
    find("HUD/Revive")->setActive(true);
    find("HUD/LevelEnd")->setActive(true);
    EXPECT_EQ(text("HUD/LevelEnd/Title"), e.title);
    EXPECT_EQ(text("HUD/LevelEnd/Detail"), e.detail);
    EXPECT_EQ(find("HUD/LevelEnd/Badge")->get<eng::Image>()->sprite.name, e.badge);
    EXPECT_TRUE(eng::DrivingControls::instance->isHandBreakByGameOver);
    EXPECT_FALSE(find("HUD/Reset")->activeSelf());
    EXPECT_FALSE(find("HUD/Revive")->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, LevelEndTexts,
    ::testing::Values(
        // No level clock in this scene: the win says no time.
        Ending{"Won", true, false, false, "LEVEL COMPLETE!", "Delivered!", "Trophy"},
        Ending{"MissedPickUp", false, true, false, "LEVEL FAILED", "You Missed The Delivery Pacakage!", "Cross"},
        Ending{"TimeOut", false, false, true, "LEVEL FAILED", "Time Over!", "Cross"},
        Ending{"MissedBeforeTimeOut", false, true, true, "LEVEL FAILED", "You Missed The Delivery Pacakage!", "Cross"},
        Ending{"Crash", false, false, false, "LEVEL FAILED", "You Crashed!", "Cross"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelScreens, RetryPlaysTheSameSceneAgain) {
    HudMenuManager* before = HudMenuManager::instance;
    MConstants::isGameOver = true;
    find("HUD/LevelEnd")->setActive(true);
    find("HUD/LevelEnd")->get<LevelEndPanel>()->Retry();
    eng::engine().frame(1.0f / 30.0f);
    ASSERT_NE(HudMenuManager::instance, nullptr);
    EXPECT_NE(HudMenuManager::instance, before);
    EXPECT_EQ(eng::engine().activeScene()->name(), "screens_hud");
    EXPECT_FALSE(MConstants::isGameOver) << "a fresh HUD starts the level over";
}

TEST_F(LevelScreens, PausePanelHoldsTheLevelUntilResumed) {
    eng::SceneObject* pause = find("HUD/Pause");
    pause->setActive(true);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), PausePanel::kPausedTimeScale);
    pause->get<PausePanel>()->Resume();
    EXPECT_FALSE(pause->activeSelf());
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
}

TEST_F(LevelScreens, BlackOverlayCoversFadesAndHides) {
    eng::SceneObject* black = find("HUD/Black");
    const eng::Image* image = black->get<eng::Image>();
    black->setActive(true);
    eng::engine().advance(0.2);
    EXPECT_FLOAT_EQ(image->color.a, 0.9f) << "fully covered while held";
    eng::engine().advance(0.4);  // 0.6 s: half way through the fade
    EXPECT_TRUE(black->activeSelf());
    EXPECT_NEAR(image->color.a, 0.45f, 0.05f);
    eng::engine().advance(0.4);
    EXPECT_FALSE(black->activeSelf());
    EXPECT_FLOAT_EQ(image->color.a, 0.9f) << "the authored opacity is kept for the next time";
}

TEST_F(LevelScreens, BlackOverlayShownAgainStartsOver) {
    eng::SceneObject* black = find("HUD/Black");
    black->setActive(true);
    eng::engine().advance(0.6);  // fading
    black->setActive(false);
    black->setActive(true);
    eng::engine().advance(0.2);
    EXPECT_FLOAT_EQ(black->get<eng::Image>()->color.a, 0.9f);
    eng::engine().advance(0.6);
    EXPECT_TRUE(black->activeSelf()) << "the restarted overlay runs its full time";
}

}  // namespace
