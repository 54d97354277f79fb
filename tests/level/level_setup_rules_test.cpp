// Level set-up: which level object is active, the mission text, the lap count from the rank, an
// out-of-range level number, and where and how the player vehicle is spawned.
#include <glm/gtc/quaternion.hpp>

#include "level/check_point_controller.h"
#include "level/level.h"
#include "level_fixture.h"
#include "platform/ui/text.h"
#include "platform/vehicle/ai_racer.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/vehicle_controller.h"

namespace {

using Mode = MConstants::GAME_MODES;

// Reads the text from the live scene, so it needs a loaded level: both lookups are dereferenced
// directly.
std::string missionText() { return eng::engine().find("HUD/MissionPanel/MissionText")->get<eng::Text>()->text; }

TEST_F(LevelRules, OnlyTheChosenLevelIsActiveAndItsMissionIsShown) {
    start(3);
    // Checks all five levels, so a second level left on fails just as a missing third one does.
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(active("Level" + std::to_string(n)), n == 3) << n;
    EXPECT_TRUE(active("HUD/MissionPanel"));
    EXPECT_EQ(missionText(), "Pick up");
}

TEST_F(LevelRules, FreeModeActivatesNoLevelAndInvitesToExplore) {
    // Level 1 does exist in the scene, so finding it inactive below is the work of the mode and
    // not of the number.
    start(1, Mode::FREE);
    for (int n = 1; n <= 5; ++n) EXPECT_FALSE(active("Level" + std::to_string(n))) << n;
    EXPECT_EQ(missionText(), "Drive Tractor freely to explore beautiful environment!");
    EXPECT_TRUE(active("Coins"));
}

TEST_F(LevelRules, LevelNumberOutsideTheSceneIsClampedWithOneLogLine) {
    struct Case {
        int asked, played;
    } cases[] = {{0, 1}, {-3, 1}, {6, 5}, {99, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        // Every pass looks for the same message, so lines kept from the pass before would make the
        // count below come out above one.
        eng::log().clearRecent();
        start(c.asked);
        // The clamped number is written back to the shared constant, so code that reads it later
        // sees the level really played: 99 has become 5.
        EXPECT_EQ(MConstants::CurrentLevelNumber, c.played);
        EXPECT_TRUE(active("Level" + std::to_string(c.played)));
        int lines = 0;
        // Each matching line adds 1. Exactly one is wanted, so a silent clamp fails and so does a
        // repeated message.
        for (const auto& l : eng::log().recent()) lines += l.find("does not exist in this scene") != std::string::npos;
        EXPECT_EQ(lines, 1);
        // The rest of the level runs as usual.
        EXPECT_NE(VehicleSceneManager::instance->newVehicle, nullptr);
    }
}

TEST_F(LevelRules, LapCountFollowsTheRankBands) {
    // The entries are themselves lap counts and the rank picks which one applies. With five
    // entries, ranks 1 and 2 take the first, 3 and 4 the second, 6 and 7 the fourth, 9 and 12 the
    // fifth. A list of one to five therefore shows directly which entry was taken.
    struct Case {
        std::vector<int> ranksList;
        int rank, laps;
    } cases[] = {
        {{1, 2, 3, 4, 5}, 1, 1},
        {{1, 2, 3, 4, 5}, 4, 2},
        {{1, 2, 3, 4, 5}, 7, 4},
        {{1, 2, 3, 4, 5}, 12, 5},
        {{1, 2, 3, 4, 5}, 2, 1},
        {{1, 2, 3, 4, 5}, 3, 2},
        {{1, 2, 3, 4, 5}, 6, 4},
        {{1, 2, 3, 4, 5}, 9, 5},
        {{1, 2}, 1, 2},
        {{1, 2}, 12, 2},
        {{}, 7, 2},
        // Three or four entries: a band whose entry is missing takes the last one present.
        {{1, 2, 3}, 7, 3},
        {{1, 2, 3}, 12, 3},
        {{1, 2, 3}, 4, 2},
        {{1, 2, 3, 4}, 7, 4},
        {{1, 2, 3, 4}, 12, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "rank " << c.rank << ", " << c.ranksList.size() << " entries");
        // A bare manager outside any scene is enough here, since lapsForRank is asked directly
        // after its list is set.
        LevelsManager m;
        m.ranksList = c.ranksList;
        // Below three entries the rank plays no part and the answer is 2: {1, 2} at rank 1 gives
        // 2, not its first entry 1.
        if (c.ranksList.size() >= 3)
            EXPECT_EQ(m.lapsForRank(c.rank), c.laps);
        else
            EXPECT_EQ(m.lapsForRank(c.rank), 2);
    }
}

TEST_F(LevelRules, SceneTakesTheLapCountFromTheSavedRank) {
    // The store has to exist before start(), which runs the level set-up. Rank 7 should give 4
    // laps, which differs from the 2 found without a store, so a pass shows that the rank was
    // really read.
    addStore().playerData.Rank = 7;
    start(5);
    EXPECT_EQ(LevelsManager::instance->currentLevelsNumbersOfLaps, 4);
}

TEST_F(LevelRules, WithoutAStoreTheLapCountStaysTwo) {
    start(5);
    EXPECT_EQ(LevelsManager::instance->currentLevelsNumbersOfLaps, 2);
}

TEST_F(LevelRules, SpawnsOneUnitAboveTheMarkerWithItsHeadingOnly) {
    // The marker of level 1 is tilted about x and z as well; only its y and w components count.
    MConstants::CurrentLevelNumber = 1;
    // Loaded by hand because start() would also run two frames, and the marker has to be tilted
    // before the first of them spawns the vehicle.
    std::string err;
    ASSERT_TRUE(eng::engine().loadSceneNow("level_rules", &err)) << err;
    eng::SceneObject* marker = find("Start1");
    marker->transform.setEulerAngles(eng::vec3(20.0f, 90.0f, 15.0f));
    const eng::quat q = marker->transform.rotation();
    eng::engine().frame(1.0f / 30.0f);

    eng::SceneObject* v = vehicle();
    ASSERT_NE(v, nullptr);
    // The marker is switched off but not destroyed, which is why it can still serve as the reset
    // point checked below.
    EXPECT_FALSE(marker->activeSelf());
    // Dropping x and z from a tilted rotation leaves a quaternion shorter than 1, so it is
    // normalised before the comparison.
    const eng::quat expected = glm::normalize(eng::quat(q.w, 0.0f, q.y, 0.0f));
    const eng::quat got = v->transform.rotation();
    // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1;
    // the absolute value accepts both.
    EXPECT_NEAR(std::abs(glm::dot(got, expected)), 1.0f, 1e-4f);
    EXPECT_NEAR(got.x, 0.0f, 1e-6f);
    EXPECT_NEAR(got.z, 0.0f, 1e-6f);
    // Placed 1 unit up (it may have started to settle since).
    EXPECT_NEAR(v->transform.position().x, 2.0f, 0.05f);
    EXPECT_NEAR(v->transform.position().z, 0.0f, 0.05f);
    EXPECT_GT(v->transform.position().y, 0.9f);
    // The first reset point is the start marker.
    EXPECT_EQ(CheckPointController::instance->resetPoint, marker);
    // The vehicle is driven by the controls and followed by the camera.
    EXPECT_TRUE(v->get<eng::VehicleController>()->canControl);
    // Addresses are compared, so the camera must follow this very vehicle and not another one at
    // the same place.
    EXPECT_EQ(eng::FollowCamera::find()->currentTarget(), &v->transform);
    EXPECT_EQ(VehicleSceneManager::instance->playerPosition, &v->transform);
}

TEST_F(LevelRules, FreeModeStartsAtSomeLevelsMarkerAndLeavesNoResetPoint) {
    start(2, Mode::FREE);
    EXPECT_FALSE(find("Start2")->activeSelf());  // the current level's marker goes even so
    const eng::vec3 p = vehicle()->transform.position();
    bool atAMarker = false;
    // The test does not fix which marker is chosen, so the vehicle may stand at any of the five.
    // Height is left out of the comparison because a spawn is placed above its marker.
    for (int n = 1; n <= 5; ++n) {
        const eng::vec3 m = find("Start" + std::to_string(n))->transform.position();
        atAMarker = atAMarker || (std::abs(p.x - m.x) < 0.05f && std::abs(p.z - m.z) < 0.05f);
    }
    EXPECT_TRUE(atAMarker);
    EXPECT_EQ(CheckPointController::instance->resetPoint, nullptr);
}

TEST_F(LevelRules, SavedVehicleNumberOutsideTheListSpawnsTheFirstVehicle) {
    addStore().playerData.CurrentSelectedVehicle = 3;  // the fixture has one template
    start(1);
    ASSERT_NE(vehicle(), nullptr);
    EXPECT_EQ(VehicleSceneManager::instance->selectedCarIndex, 0);
}

TEST_F(LevelRules, SavedModeOneSwitchesTheRacersOffAtActivation) {
    start(5);
    EXPECT_TRUE(active("Level5/Racer"));
    // The store is added between two starts of the same level, so it alone accounts for the racer
    // going off. It lives in the persistent scene and so outlasts the second load.
    addStore();  // the saved mode of a new record is 1
    start(5);
    EXPECT_FALSE(active("Level5/Racer"));
}

TEST_F(LevelRules, TheMountainSeriesAlsoShowsTheLevelsEnvironmentLook) {
    // Level 2 appears in three modes and shows its look only in the mountain series, so the mode
    // decides whether a look appears and the level decides which one.
    struct Case {
        Mode mode;
        int level;
        bool summer4, summer5;
    } cases[] = {{Mode::MOUNTAIN_LEVELS, 2, false, true},
                 {Mode::MOUNTAIN_LEVELS, 1, true, false},
                 {Mode::LEVEL, 2, false, false},
                 {Mode::FREE, 2, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.mode) << " level " << c.level);
        start(c.level, c.mode);
        EXPECT_EQ(active("EnvSummer4"), c.summer4);
        EXPECT_EQ(active("EnvSummer5"), c.summer5);
    }
}

TEST_F(LevelRules, IntroCamerasShowOneAtATimeAndReleaseTheRacersInTurn) {
    start(5);
    Level* level = LevelsManager::levelInPlay();
    // Camera numbers count from 1: asking for 2 shows Intro2.
    level->ActiveCamera(2);
    EXPECT_FALSE(active("Level5/Intro1"));
    EXPECT_TRUE(active("Level5/Intro2"));
    level->ActiveCamera(7);  // no such camera: all off
    EXPECT_FALSE(active("Level5/Intro2"));

    auto* racer = find("Level5/Racer")->get<eng::AIRacer>();
    // Switched off first, so that finding it enabled afterwards can only come from the release
    // that follows DeActiveCameras().
    racer->setEnabled(false);
    level->DeActiveCameras();
    step(0.1);
    EXPECT_TRUE(racer->enabled());
    EXPECT_EQ(level->index, 1);

    racer->startTime = 3.0f;
    racer->endTime = 50.0f;
    // Each entry is end time minus start time, here 50 - 3 = 47. The whole list is compared, so
    // the level's single racer must give exactly one entry.
    level->setTimesList();
    EXPECT_EQ(level->timesList, std::vector<float>{47.0f});
}

TEST_F(LevelRules, ThePositionIndicatorGoesWhileTheSavedModeKeepsTheRacersOff) {
    start(1);
    EXPECT_TRUE(active("HUD/Indicator"));
    // As with the racers, the first start without a store is the control: the level is the same
    // and only the saved record differs.
    addStore();
    start(1);
    EXPECT_FALSE(active("HUD/Indicator"));
}

}  // namespace
