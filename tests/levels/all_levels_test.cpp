// Every level of both series, played from its mission panel by the autopilot at its default
// cruise on the real physics, headless: each must be won with every crate still on the trolley,
// and a timed mission with at least a fifth of its time left (a survival mission is won by
// lasting its time out). The level's par time (the third star) is one this careful driver makes,
// and not by much. Each case prints its row of the table (distance, time, limit, crates).
//
// CTest runs one process per level (tests/CMakeLists.txt lists the cases), so the levels play in
// parallel. A level missing from its scene fails.
#include <cstdio>
#include <iostream>
#include <string>

#include "level/e2e_fixture.h"
#include "state/player_data_controller.h"

namespace {

struct Case {
    const char* series;  ///< "Town" or "Mountain"
    const char* scene;
    MConstants::GAME_MODES mode;
    int level;
};

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    char n[32];
    std::snprintf(n, sizeof n, "%s%02d", info.param.series, info.param.level);
    return n;
}

std::vector<Case> allLevels() {
    std::vector<Case> cases;
    for (int n = 1; n <= MConstants::MAX_LEVELS; ++n)
        cases.push_back({"Town", "Offroad_City_Env_Final", MConstants::GAME_MODES::LEVEL, n});
    for (int n = 1; n <= MConstants::MAX_LEVELS; ++n)
        cases.push_back({"Mountain", "Summer_5_day", MConstants::GAME_MODES::MOUNTAIN_LEVELS, n});
    return cases;
}

class AllLevels : public LevelE2E, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        LevelE2E::SetUp();
        // As the menus leave it: a progress store (so coins pay and the saved mode switches the
        // lap race's racers off, as in normal play).
        eng::engine().persistentScene().createObject("Store")->add<PlayerDataController>();
    }
};

TEST_P(AllLevels, AreWonByTheAutopilotWithEveryCrateKept) {
    const Case c = GetParam();
    load(c.scene, c.level, c.mode);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GE(static_cast<int>(LevelsManager::instance->Levels.size()), c.level)
        << c.scene << " holds only " << LevelsManager::instance->Levels.size() << " levels";
    const Level* level = levelInPlay();
    ASSERT_NE(level, nullptr);
    const bool timed = level->isTimedMission;
    const bool survival = timed && level->isSurvivalMission;

    pressStart();
    const LevelRun run = drive(timed ? level->time + 15.0 : 900.0);

    char row[200];
    std::snprintf(row, sizeof row, "| %-8s %2d | %6.0f m | %s | %s | %2d/%-2d | %s%s\n", c.series, c.level,
                  run.distance, clockText(run.finishTime).c_str(), timed ? clockText(level->time).c_str() : "  -    ",
                  run.cratesOnBed, run.cratesLoaded, run.won ? "won" : ("lost: " + run.reason).c_str(),
                  survival               ? " (survival)"
                  : level->isPickUpLevel ? " (pick-up)"
                                         : "");
    std::cout << "[ level    ] | series level | distance | time     | limit    | crates | outcome\n"
              << "[ level    ] " << row;

    EXPECT_TRUE(run.ended) << "the level did not end";
    EXPECT_TRUE(run.won) << run.reason;
    EXPECT_GT(run.cratesLoaded, 0) << "no load was carried";
    EXPECT_EQ(run.cratesOnBed, run.cratesLoaded) << "crates were lost";
    if (level->isPickUpLevel) {
        EXPECT_TRUE(run.pickedAtFinish) << "the finish was reached without the pick-up";
    }
    if (timed && !survival) {
        EXPECT_LE(run.finishTime, 0.8 * level->time) << "less than a fifth of the time was left";
        EXPECT_FALSE(MConstants::isTimeOver);
    }
    if (survival) {
        EXPECT_EQ(level->parTime, 0.0f) << "a survival level lasts its time out: a par time means nothing there";
    } else {
        // The third star takes a brisker drive than the autopilot's careful one, but no more than
        // its drive at the tractor's top speed (about 0.86 of this time).
        EXPECT_LT(level->parTime, run.finishTime) << "a par time a careful drive makes";
        EXPECT_GE(level->parTime, 0.75 * run.finishTime) << "a par time a clean, brisk drive misses";
        if (timed) {
            EXPECT_LT(level->parTime, level->time) << "the par time is the limit's";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Series, AllLevels, ::testing::ValuesIn(allLevels()), caseName);

}  // namespace
