// The mountain series as authored in Summer_5_day: the six looks dress one valley apart and a
// level's weather goes over its look; the series uses every look, grows longer level by level
// and every chain runs from the start to the finish; and reckless driving on the hard levels
// throws the load off.
#include <set>

#include "e2e_fixture.h"
#include "level/check_point.h"
#include "level/env_manager.h"
#include "level/sky_manager.h"
#include "platform/core/input.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"
#include "platform/render/terrain.h"
#include "platform/render/terrain_look.h"
#include "platform/vehicle/vehicle_controller.h"

namespace {

using Env = MConstants::LVL_ENV;
constexpr auto kMountain = MConstants::GAME_MODES::MOUNTAIN_LEVELS;

class MountainSeries : public LevelE2E {};

/// The weather variant switched on for level `n` (its objects are named "LevelNN_Kind").
eng::SceneObject* weatherOf(int n) {
    eng::SceneObject* weather = eng::engine().find("Weather");
    if (!weather) return nullptr;
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "Level%02d_", n);
    for (eng::Transform* t : weather->transform.children())
        if (t->object().name.rfind(prefix, 0) == 0) return &t->object();
    return nullptr;
}

TEST_F(MountainSeries, EachLookDressesTheValleyAndTheWeatherGoesOverIt) {
    struct Case {
        int level;
        Env look;
        bool clear;  ///< the level's weather keeps the look's sky and sun
    } cases[] = {{1, Env::SUMMER_05, true},  {2, Env::SUMMER_04, true}, {9, Env::WINTER_04, true},
                 {6, Env::WINTER_05, false}, {4, Env::AUTOMN_04, true}, {7, Env::AUTOMN_05, false}};
    std::vector<eng::Color> grounds, skies;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level);
        load("Summer_5_day", c.level, kMountain);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(levelInPlay()->lvlEnv, c.look);
        const auto& env = LevelsManager::instance->Env;
        ASSERT_EQ(env.size(), 6u);
        for (size_t i = 0; i < env.size(); ++i) EXPECT_EQ(env[i]->activeSelf(), i == static_cast<size_t>(c.look));
        eng::SceneObject* look = env[static_cast<size_t>(c.look)];

        // The one ground wears the look's colours.
        const auto* dress = look->get<eng::TerrainLook>();
        const auto* ground = eng::engine().find("Ground")->get<eng::Terrain>();
        ASSERT_NE(dress, nullptr);
        EXPECT_EQ(dress->terrain, ground);
        EXPECT_EQ(ground->grassColor, dress->grassColor);
        EXPECT_EQ(ground->trackColor, dress->trackColor);
        grounds.push_back(dress->grassColor);
        skies.push_back(look->get<SkyManager>()->Sky.color);

        // Its trees and rocks stand, once.
        const eng::SceneObject* scenery = look->get<EnvManager>()->scenery();
        ASSERT_NE(scenery, nullptr);
        EXPECT_TRUE(scenery->activeInHierarchy());
        EXPECT_GT(scenery->transform.children().size(), 300u);
        EXPECT_EQ(look->transform.children().size(), 2u) << "the look's sun and its one scenery";

        // Sky and sun: the look's under clear weather, the weather's otherwise.
        eng::SceneObject* weather = weatherOf(c.level);
        ASSERT_NE(weather, nullptr);
        EXPECT_TRUE(weather->activeSelf());
        const eng::RenderSettings& rs = eng::RenderSettings::of(*eng::engine().activeScene());
        eng::SceneObject* owner = c.clear ? look : weather;
        EXPECT_EQ(rs.skybox, owner->get<SkyManager>()->Sky) << owner->name;
        ASSERT_NE(rs.sun, nullptr);
        EXPECT_EQ(&rs.sun->object(), owner->transform.find("Sun") ? &owner->transform.find("Sun")->object() : nullptr)
            << owner->name;
    }
    for (size_t i = 0; i < grounds.size(); ++i)
        for (size_t j = i + 1; j < grounds.size(); ++j) {
            EXPECT_NE(grounds[i], grounds[j]) << "looks " << i << " and " << j << " share their ground";
            EXPECT_NE(skies[i], skies[j]) << "looks " << i << " and " << j << " share their sky";
        }
}

TEST_F(MountainSeries, LevelsUseEveryLookAndGrowLongerAlongWholeChains) {
    load("Summer_5_day", 1, kMountain);
    ASSERT_FALSE(HasFatalFailure());
    const auto& levels = LevelsManager::instance->Levels;
    ASSERT_EQ(static_cast<int>(levels.size()), MConstants::MAX_LEVELS);
    std::vector<int> looks(6, 0);
    std::vector<float> lengths;
    int timed = 0;
    for (const Level* level : levels) {
        SCOPED_TRACE(level->object().name);
        ++looks[static_cast<size_t>(level->lvlEnv)];
        timed += level->isTimedMission;
        // From the start marker through the start checkpoint's chain to the finish.
        const CheckPoint* gate = nullptr;
        std::vector<CheckPoint*> all;
        level->object().getAllInChildren(all, true);
        for (CheckPoint* cp : all)
            if (cp->isStartPoint) gate = cp;
        ASSERT_NE(gate, nullptr);
        float length = 0.0f;
        eng::vec3 at = level->LastKnownPosition->transform.position();
        int steps = 0;
        for (; gate && steps <= static_cast<int>(all.size()); ++steps) {
            length += glm::length(gate->target->transform.position() - at);
            at = gate->target->transform.position();
            if (gate->isFinishPoint) break;
            gate = gate->nextPoint ? gate->nextPoint->get<CheckPoint>() : nullptr;
        }
        ASSERT_NE(gate, nullptr) << "the chain breaks off";
        EXPECT_TRUE(gate->isFinishPoint);
        EXPECT_EQ(steps + 1, static_cast<int>(all.size())) << "every gate is on the chain";
        lengths.push_back(length);
    }
    for (int n : looks) EXPECT_GE(n, 2) << "each look serves two levels or more";
    EXPECT_GE(timed, 5);
    for (size_t i = 1; i < lengths.size(); ++i)
        EXPECT_GT(lengths[i], 0.9f * lengths[i - 1]) << "level " << i + 1 << " is much shorter than level " << i;
    EXPECT_GT(lengths.back(), 5.0f * lengths.front());
}

/// Drives level `n` with the autopilot until the guidance aims at checkpoint `gate`, then hands
/// the wheel to a reckless driver: flat out, then full lock one way and the other every 1.5 s.
class RecklessDriving : public LevelE2E {
protected:
    void hold(eng::Key k, bool down) { eng::engine().input.setKey(k, down); }
    void seconds(double s) { eng::engine().advance(s); }

    /// True when the load came off (a crate on the ground ends the level, or left the bed).
    bool loadLost(int n, int gate) {
        load("Summer_5_day", n, kMountain);
        if (HasFatalFailure()) return false;
        pressStart();
        const std::string aim = "Level" + std::to_string(n) + "/Checkpoint" + std::to_string(gate) + "/Target";
        eng::Engine& e = eng::engine();
        for (double t = 0.0; t < 300.0 && !MConstants::isGameOver; t += e.fixedFrameTime()) {
            guideAutopilot(cruise_);
            e.frame(e.fixedFrameTime());
            const CheckPointController* c = CheckPointController::instance;
            if (c && c->targetCheckPoint && c->targetCheckPoint->path() == aim) break;
        }
        EXPECT_FALSE(MConstants::isGameOver) << "the careful part of the drive already ended the level";
        const int loaded = static_cast<int>(VehicleSceneManager::instance->goodsList.size());
        eng::Autopilot::disengage();
        const auto* tractor = VehicleSceneManager::instance->newVehicle->get<eng::VehicleController>();
        hold(eng::Key::W, true);
        for (double t = 0.0; t < 8.0 && tractor && tractor->speed < 40.0f; t += 0.1) seconds(0.1);
        for (int i = 0; i < 4; ++i) {
            hold(eng::Key::A, true);
            seconds(1.5);
            hold(eng::Key::A, false);
            hold(eng::Key::D, true);
            seconds(1.5);
            hold(eng::Key::D, false);
        }
        hold(eng::Key::W, false);
        seconds(3.0);
        const bool lost = MConstants::isGameOver && !MConstants::isPlayerWin;
        return lost || cratesOnBed() < loaded;
    }
};

// The harder half of the series; a careful drive of each keeps every crate (tests/levels).
TEST_F(RecklessDriving, ThrowsTheLoadOffOnTheHardLevels) {
    struct Case {
        int level, gate;
        const char* where;
    } cases[] = {
        {8, 22, "on the quarry's rough track"},
        {11, 8, "down from the hill farm"},
        {13, 15, "on the pass road going down"},
        {15, 20, "on the ford road"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << ", " << c.where);
        EXPECT_TRUE(loadLost(c.level, c.gate));
    }
}

}  // namespace
