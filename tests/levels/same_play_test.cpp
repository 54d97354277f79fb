// A level started from the same seed plays the same, bit for bit, whether it is the first of
// the process or comes after others: town level 15 (its traffic draws from the random source)
// is played first, then town level 1 and mountain level 2, then level 15 again from the same
// seed, and every body's pose is compared at 10 s intervals. A process of its own (a CTest
// case), so the first run really is the process's first level.
#include <cstdint>
#include <vector>

#include "level/e2e_fixture.h"
#include "platform/core/random.h"
#include "platform/physics/pose_hash.h"
#include "state/player_data_controller.h"

namespace {

constexpr uint64_t kSeed = 21;
constexpr auto kMountain = MConstants::GAME_MODES::MOUNTAIN_LEVELS;

struct Play {
    std::vector<uint64_t> poses;  ///< at the mission panel, then every 10 s from START
    bool won = false;
    double endedAt = -1.0;  ///< game seconds from START to the level-end screen
};

class SamePlay : public LevelE2E {
protected:
    void SetUp() override {
        LevelE2E::SetUp();
        eng::engine().persistentScene().createObject("Store")->add<PlayerDataController>();
    }

    /// Plays the level to its level-end screen (at most 400 s), as the autopilot drives it.
    Play play(const std::string& scene, int level, MConstants::GAME_MODES mode) {
        Play out;
        load(scene, level, mode);
        if (HasFatalFailure()) return out;
        out.poses.push_back(eng::bodyPoseHash());
        pressStart();
        eng::Engine& e = eng::engine();
        const double startedAt = e.time;
        double nextSample = 10.0;
        while (e.time - startedAt < 400.0) {
            guideAutopilot(cruise_);
            e.frame(e.fixedFrameTime());
            if (e.time - startedAt >= nextSample) {
                out.poses.push_back(eng::bodyPoseHash());
                nextSample += 10.0;
            }
            const HudMenuManager* hud = HudMenuManager::instance;
            if (MConstants::isGameOver && hud && hud->gameOverMenu && hud->gameOverMenu->activeInHierarchy()) {
                out.endedAt = e.time - startedAt;
                break;
            }
        }
        out.won = MConstants::isPlayerWin;
        return out;
    }
};

TEST_F(SamePlay, ALevelPlaysTheSameAfterOthers) {
    eng::Random::seed(kSeed);
    const Play first = play("Offroad_City_Env_Final", 15, MConstants::GAME_MODES::LEVEL);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GT(first.endedAt, 0.0) << "the level did not end";

    play("Offroad_City_Env_Final", 1, MConstants::GAME_MODES::LEVEL);
    play("Summer_5_day", 2, kMountain);
    ASSERT_FALSE(HasFatalFailure());

    eng::Random::seed(kSeed);
    const Play again = play("Offroad_City_Env_Final", 15, MConstants::GAME_MODES::LEVEL);
    EXPECT_EQ(again.won, first.won);
    EXPECT_EQ(again.endedAt, first.endedAt);
    ASSERT_EQ(again.poses.size(), first.poses.size());
    for (size_t i = 0; i < first.poses.size(); ++i)
        EXPECT_EQ(again.poses[i], first.poses[i]) << "poses differ at sample " << i << " (10 s apart)";
}

}  // namespace
