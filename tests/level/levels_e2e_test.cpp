// The levels of the authored scenes, played end to end: each is finished by the autopilot with
// its whole load still on the trolley, timed levels inside their limit; the pick-up level counts
// only with the pick-up made.
#include <iostream>

#include "e2e_fixture.h"
#include "level/passengers_sitting.h"
#include "level/pick_passengers.h"

namespace {

// One row of the delivery suite: scene, level and mode go unchanged into play(), while mode and
// level alone make up the test's name.
struct Case {
    const char* scene;
    int level;
    MConstants::GAME_MODES mode;
};

// The mode picks the prefix, so level 1 in MOUNTAIN_LEVELS becomes "MountainLevel1" and any other
// mode reads "City". The scene is left out, so two rows with the same prefix and level would
// clash, and gtest needs unique names within a suite.
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return std::string(info.param.mode == MConstants::GAME_MODES::MOUNTAIN_LEVELS ? "Mountain" : "City") + "Level" +
           std::to_string(info.param.level);
}

class DeliveryLevels : public LevelE2E, public ::testing::WithParamInterface<Case> {};

TEST_P(DeliveryLevels, AreWonWithTheWholeLoadOnBoard) {
    const Case c = GetParam();
    const LevelRun run = play(c.scene, c.level, c.mode);
    // A fatal assertion inside a helper only leaves that helper, so the test has to stop itself
    // here before it reads a level that may not have loaded.
    ASSERT_FALSE(HasFatalFailure());
    const Level* level = levelInPlay();
    ASSERT_NE(level, nullptr);
    // Printed ahead of the expectations so the log holds the figures of a lost run too.
    std::cout << "[ figures  ] " << c.scene << " level " << c.level << ": " << (run.won ? "won" : "lost " + run.reason)
              << " in " << clockText(run.finishTime) << ", " << run.cratesOnBed << "/" << run.cratesLoaded
              << " crates on board" << (level->isTimedMission ? ", limit " + clockText(level->time) : "") << "\n";

    EXPECT_TRUE(run.ended) << "the level did not end within the cap";
    EXPECT_TRUE(run.won) << run.reason;
    // Without this, a run that loaded nothing would pass the next comparison as 0 == 0.
    EXPECT_GT(run.cratesLoaded, 0);
    EXPECT_EQ(run.cratesOnBed, run.cratesLoaded);
    if (level->isTimedMission) {
        EXPECT_LT(run.finishTime, level->time);
        // With a limit of 100 s, for instance, the clock must still show at least 20 at the
        // finish.
        EXPECT_GE(run.clockAtFinish, 0.2f * level->time) << "a careful drive keeps a fifth of the time in hand";
        EXPECT_FALSE(MConstants::isTimeOver);
    }
}

// City level 3 is not listed because it starts with an empty trolley; the pick-up tests below
// cover it.
INSTANTIATE_TEST_SUITE_P(Authored, DeliveryLevels,
                         ::testing::Values(Case{"Offroad_City_Env_Final", 1, MConstants::GAME_MODES::LEVEL},
                                           Case{"Offroad_City_Env_Final", 2, MConstants::GAME_MODES::LEVEL},
                                           Case{"Summer_5_day", 1, MConstants::GAME_MODES::MOUNTAIN_LEVELS}),
                         caseName);

// Guards the timing checks of the delivery test, which are skipped without notice if this level
// loses its timed flag.
TEST_F(LevelE2E, CityLevelTwoIsATimedMission) {
    load("Offroad_City_Env_Final", 2);
    const Level* level = levelInPlay();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->isTimedMission);
    EXPECT_FALSE(level->isSurvivalMission);
    EXPECT_GT(level->time, 0.0f);
}

TEST_F(LevelE2E, MountainLevelOneWearsItsEnvironmentLook) {
    load("Summer_5_day", 1, MConstants::GAME_MODES::MOUNTAIN_LEVELS);
    const Level* level = levelInPlay();
    ASSERT_NE(level, nullptr);
    const auto& env = LevelsManager::instance->Env;
    const auto look = static_cast<size_t>(level->lvlEnv);
    // The look is used as an index into Env. Out of range it would match no entry, and the loop
    // would then accept a scene with every look switched off.
    ASSERT_LT(look, env.size());
    for (size_t i = 0; i < env.size(); ++i) EXPECT_EQ(env[i]->activeSelf(), i == look) << "Env " << i;
}

TEST_F(LevelE2E, PickUpLevelIsWonAfterThePickUp) {
    load("Offroad_City_Env_Final", 3);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(levelInPlay()->isPickUpLevel);
    // Has to be read before the start is pressed; the crates counted at the end must therefore
    // have come aboard during the drive.
    EXPECT_TRUE(VehicleSceneManager::instance->goodsList.empty()) << "a pick-up level starts with an empty trolley";
    pressStart();
    const LevelRun run = drive(300.0);
    std::cout << "[ figures  ] Offroad_City_Env_Final level 3: " << (run.won ? "won" : "lost " + run.reason) << " in "
              << clockText(run.finishTime) << ", " << run.cratesOnBed << "/" << run.cratesLoaded
              << " crates on board\n";
    EXPECT_TRUE(run.ended);
    EXPECT_TRUE(run.pickedAtFinish) << "the finish was reached before the pick-up";
    // The market workers walked their paths to the zone and stopped there.
    const PickPassengers* zone = eng::findObjectOfType<PickPassengers>();
    ASSERT_NE(zone, nullptr);
    // An empty list would let the loop below pass without checking a single worker.
    ASSERT_FALSE(zone->passenger.empty());
    for (const PassengersSitting* worker : zone->passenger) {
        EXPECT_TRUE(worker->isComplete) << worker->object().path();
        EXPECT_FALSE(worker->canISit) << worker->object().path();
    }
    EXPECT_TRUE(run.won) << run.reason;
    EXPECT_GT(run.cratesLoaded, 0);
    EXPECT_EQ(run.cratesOnBed, run.cratesLoaded);
}

// The counterpart of the test above: reaching the finish without the pick-up must end the level as
// a loss, with its own flag and reason.
TEST_F(LevelE2E, PickUpLevelSkippingTheZoneIsAMissedDelivery) {
    load("Offroad_City_Env_Final", 3);
    ASSERT_FALSE(HasFatalFailure());
    pressStart();
    eng::engine().advance(1.0);
    // Straight to the finish gate, past the market.
    eng::SceneObject* finish = eng::engine().find("Level3/Finish");
    ASSERT_NE(finish, nullptr);
    eng::SceneObject* vehicle = VehicleSceneManager::instance->newVehicle;
    // Set down one unit above the gate's origin and turned the way the gate faces.
    vehicle->transform.setPositionAndRotation(finish->transform.position() + eng::vec3(0.0f, 1.0f, 0.0f),
                                              finish->transform.rotation());
    // Moving the transform does not stop the body, so speed gathered since the start is cleared to
    // keep it from carrying the vehicle off the gate.
    vehicle->get<eng::Rigidbody>()->setVelocity(eng::vec3(0.0f));
    const LevelRun run = drive(10.0);
    EXPECT_TRUE(run.ended);
    EXPECT_FALSE(run.won);
    EXPECT_FALSE(run.pickedAtFinish);
    EXPECT_TRUE(MConstants::isPassengerMissed);
    // Compared character for character, so the expected text must change together with the message
    // the game shows.
    EXPECT_EQ(run.reason, "You Missed The Delivery Pacakage!");
}

}  // namespace
