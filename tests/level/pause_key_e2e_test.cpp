// The back key in a level of the authored town: Escape pauses a level (on its mission panel too)
// and resumes it, and does nothing once the level has ended. The pause offers GIVE UP only while
// the outcome is open.
#include "e2e_fixture.h"
#include "platform/core/time.h"

namespace {

void tap(eng::Key k) {
    eng::engine().input.setKey(k, true);
    eng::engine().frame(1.0f / 30.0f);
    eng::engine().input.setKey(k, false);
    eng::engine().frame(1.0f / 30.0f);
}

bool paused() { return eng::engine().find("HUD/PausePanel")->activeSelf(); }
bool giveUpOffered() { return eng::engine().find("HUD/PausePanel/Card/GiveUpButton")->activeSelf(); }

TEST_F(LevelE2E, EscapePausesALevelInPlayAndResumesIt) {
    load("Offroad_City_Env_Final", 1);
    tap(eng::Key::Escape);
    EXPECT_TRUE(paused()) << "on the mission panel too: the pause screen is the way back";
    tap(eng::Key::Escape);
    EXPECT_FALSE(paused());
    EXPECT_TRUE(eng::engine().find("HUD/MissionPanel")->activeSelf());
    pressStart();
    eng::engine().advance(1.0);
    tap(eng::Key::Escape);
    EXPECT_TRUE(paused());
    EXPECT_TRUE(giveUpOffered());
    EXPECT_LT(eng::Time::timeScale(), 0.01f);
    tap(eng::Key::Escape);
    EXPECT_FALSE(paused());
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);

    // The finish reached (the fireworks): the win is decided, so no GIVE UP.
    HudMenuManager::instance->finishReached = true;
    tap(eng::Key::Escape);
    EXPECT_TRUE(paused());
    EXPECT_FALSE(giveUpOffered());
    tap(eng::Key::Escape);
    HudMenuManager::instance->finishReached = false;

    HudMenuManager::instance->GiveUp();
    eng::engine().advance(1.5);
    tap(eng::Key::Escape);
    EXPECT_FALSE(paused()) << "the level-end screen is up";
}

}  // namespace
