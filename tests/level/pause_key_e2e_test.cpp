// The back key in a level of the authored town: Escape pauses a level in play and resumes it; it
// does nothing on the mission panel or once the level has ended.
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

TEST_F(LevelE2E, EscapePausesALevelInPlayAndResumesIt) {
    load("Offroad_City_Env_Final", 1);
    tap(eng::Key::Escape);
    EXPECT_FALSE(paused()) << "the mission panel is up: nothing to pause yet";
    pressStart();
    eng::engine().advance(1.0);
    tap(eng::Key::Escape);
    EXPECT_TRUE(paused());
    EXPECT_LT(eng::Time::timeScale(), 0.01f);
    tap(eng::Key::Escape);
    EXPECT_FALSE(paused());
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);

    HudMenuManager::instance->GiveUp();
    eng::engine().advance(1.5);
    tap(eng::Key::Escape);
    EXPECT_FALSE(paused()) << "the level-end screen is up";
}

}  // namespace
