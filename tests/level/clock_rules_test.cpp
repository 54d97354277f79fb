// The level clock: its format, the start of a timed level, time-outs in timed and survival
// missions, and a clock that stands still before start and after the end.
#include "level/timer.h"
#include "level_fixture.h"
#include "platform/ui/text.h"

namespace {

std::string clock() { return eng::engine().find("HUD/Clock")->get<eng::Text>()->text; }

TEST(ClockFormat, MinutesAndSecondsDropTheirFractions) {
    struct Case {
        float seconds;
        const char* shown;
    } cases[] = {
        {125.7f, "02 : 05"}, {9.2f, "00 : 09"},   {0.0f, "00 : 00"},     {59.99f, "00 : 59"},
        {60.0f, "01 : 00"},  {89.98f, "01 : 29"}, {6000.0f, "100 : 00"}, {6059.5f, "100 : 59"},
    };
    for (const Case& c : cases) EXPECT_EQ(Timer::clockText(c.seconds), c.shown) << c.seconds;
}

TEST_F(LevelRules, TimedLevelShowsItsLimitLessTheFirstFrameAndStandsStillUntilStart) {
    start(2);  // 90 s
    EXPECT_EQ(clock(), "01 : 29");
    step(3.0);
    EXPECT_EQ(clock(), "01 : 29");
    EXPECT_FALSE(MConstants::isGameStarted);
    pressStart();
    EXPECT_TRUE(MConstants::isGameStarted);
    EXPECT_FALSE(active("HUD/MissionPanel"));
    step(10.0);
    EXPECT_EQ(clock(), "01 : 19");
}

TEST_F(LevelRules, UntimedLevelAndFreeModeShowTheElapsedTime) {
    for (auto mode : {MConstants::GAME_MODES::LEVEL, MConstants::GAME_MODES::FREE}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // Free mode counts up even at a timed level's number.
        start(mode == MConstants::GAME_MODES::FREE ? 2 : 1, mode);
        pressStart();
        step(65.5);
        EXPECT_EQ(clock(), "01 : 05");
    }
}

TEST_F(LevelRules, TimeOutLosesATimedMissionAndWinsASurvivalMission) {
    struct Case {
        int level;
        double limit;
        bool won, timeOver;
    } cases[] = {{2, 90.0, false, true}, {4, 10.0, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        start(c.level);
        pressStart();
        step(c.limit - 0.5);
        EXPECT_FALSE(MConstants::isGameOver);
        step(1.0);
        EXPECT_TRUE(MConstants::isGameOver);
        EXPECT_EQ(MConstants::isPlayerWin, c.won);
        EXPECT_EQ(MConstants::isTimeOver, c.timeOver);
        EXPECT_EQ(clock(), "00 : 00");
        EXPECT_TRUE(active("HUD/LevelEnd"));
        // The clock stands still after the end.
        const float shown = Timer::Instance->tempTime;
        step(2.0);
        EXPECT_EQ(Timer::Instance->tempTime, shown);
    }
}

TEST_F(LevelRules, TimeOutDuringTheFinishWindowIsATimeOutLoss) {
    start(2);
    pressStart();
    step(88.5);
    driveTo({60, 1, 0});  // the finish checkpoint: win, level-end 2 s later
    EXPECT_TRUE(MConstants::isPlayerWin);
    step(2.5);  // the time runs out within the window
    EXPECT_FALSE(MConstants::isPlayerWin);
    EXPECT_TRUE(MConstants::isTimeOver);
    EXPECT_TRUE(active("HUD/LevelEnd"));
}

}  // namespace
