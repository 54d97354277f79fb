// End-to-end runs of the authored gameplay scenes (content/scenes): a level is loaded as the
// menus load it, started from its mission panel and driven along its checkpoint chain by the
// vehicle package's autopilot under the game's own checkpoint guidance (the one the demo and the
// console use), with the real physics at the fixed frame time.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "level/check_point_controller.h"
#include "level/checkpoint_guidance.h"
#include "level/hud_menu_manager.h"
#include "level/level.h"
#include "level/level_outcome.h"
#include "level/levels_manager.h"
#include "level/ready_to_go.h"
#include "level/timer.h"
#include "level/vehicle_scene_manager.h"
#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/trailer.h"
#include "state/m_constants.h"
#include "support/engine_fixture.h"

/// What happened in one level run.
struct LevelRun {
    bool ended = false;  ///< game over and the level-end object showing
    bool won = false;
    std::string reason;           ///< failure text, empty when won
    double finishTime = -1.0;     ///< game seconds from START to the moment the outcome was settled
    float clockAtFinish = 0.0f;   ///< what the level clock showed then (time left in a timed mission)
    bool pickedAtFinish = false;  ///< MConstants::isPassengerPicked when the outcome was settled
    int cratesLoaded = 0;         ///< crates placed on the trolley during the run
    int cratesOnBed = 0;          ///< of the crates still in play at the end, those resting on the bed
    double distance = 0.0;        ///< metres the vehicle drove (along the ground) until the outcome was settled
};

class LevelE2E : public ::testing::Test {
protected:
    static constexpr float kCruiseKmh = eng::Autopilot::kDefaultSpeed;

    void SetUp() override {
        test_support::freshEngine(test_support::gameContentDir());
        dataDir_ = test_support::freshDataDir("e2e");
    }
    void TearDown() override {
        eng::Autopilot::disengage();
        eng::Autopilot::stop(false);
        test_support::endTest(dataDir_);
    }

    /// Loads `scene` at `level` of `mode` and lets the vehicle settle at its start marker with
    /// the mission panel up.
    void load(const std::string& scene, int level, MConstants::GAME_MODES mode = MConstants::GAME_MODES::LEVEL) {
        MConstants::CurrentGameMode = mode;
        MConstants::CurrentLevelNumber = level;
        std::string err;
        ASSERT_TRUE(eng::engine().loadSceneNow(scene, &err)) << err;
        eng::engine().advance(0.5);
        ASSERT_NE(VehicleSceneManager::instance, nullptr);
        ASSERT_NE(VehicleSceneManager::instance->newVehicle, nullptr);
    }

    /// Presses START on the mission panel and hands the wheel to the autopilot.
    void pressStart(float kmh = kCruiseKmh) {
        ReadyToGO* start = eng::findObjectOfType<ReadyToGO>();
        ASSERT_NE(start, nullptr);
        start->StartGame();
        cruise_ = kmh;
        eng::Autopilot::engage(kmh);
    }

    /// Drives the checkpoint chain until the level-end object shows or `capSeconds` pass.
    LevelRun drive(double capSeconds) {
        LevelRun run;
        eng::Engine& e = eng::engine();
        const double startedAt = e.time;
        size_t loaded = 0;
        const eng::SceneObject* vehicle =
            VehicleSceneManager::instance ? VehicleSceneManager::instance->newVehicle : nullptr;
        eng::vec3 last = vehicle ? vehicle->transform.position() : eng::vec3(0.0f);
        while (e.time - startedAt < capSeconds) {
            guideAutopilot(cruise_);
            e.frame(e.fixedFrameTime());
            if (vehicle && run.finishTime < 0.0) {
                const eng::vec3 now = vehicle->transform.position();
                run.distance += glm::length(eng::vec2(now.x - last.x, now.z - last.z));
                last = now;
            }
            if (const VehicleSceneManager* vsm = VehicleSceneManager::instance) {
                const size_t now = vsm->goodsList.size();
                if (now > loaded) run.cratesLoaded += static_cast<int>(now - loaded);
                loaded = now;
            }
            const HudMenuManager* hud = HudMenuManager::instance;
            if (run.finishTime < 0.0 && (MConstants::isGameOver || LevelOutcome::finishReached())) {
                run.finishTime = e.time - startedAt;
                run.pickedAtFinish = MConstants::isPassengerPicked;
                if (Timer::Instance) run.clockAtFinish = Timer::Instance->tempTime;
            }
            if (MConstants::isGameOver && hud && hud->gameOverMenu && hud->gameOverMenu->activeInHierarchy()) {
                run.ended = true;
                break;
            }
        }
        run.won = run.finishTime >= 0.0 && MConstants::isPlayerWin;  // the flag is stale until then
        if (!run.won) run.reason = LevelOutcome::failureText();
        run.cratesOnBed = cratesOnBed();
        return run;
    }

    LevelRun play(const std::string& scene, int level, MConstants::GAME_MODES mode = MConstants::GAME_MODES::LEVEL,
                  double capSeconds = 300.0) {
        load(scene, level, mode);
        if (HasFatalFailure()) return {};
        pressStart();
        return drive(capSeconds);
    }

    /// Crates of the current load lying on the trolley's bed (inside its boards, above its floor).
    static int cratesOnBed() {
        const VehicleSceneManager* vsm = VehicleSceneManager::instance;
        if (!vsm || !vsm->newVehicle) return 0;
        const eng::Trailer* trolley = vsm->newVehicle->getInChildren<eng::Trailer>();
        if (!trolley) return 0;
        int n = 0;
        for (const eng::Rigidbody* crate : vsm->goodsList) {
            const eng::vec3 p = trolley->transform().inverseTransformPoint(crate->transform().position());
            if (std::abs(p.x) < 0.95f && std::abs(p.z) < 1.35f && p.y > -0.05f && p.y < 1.6f) ++n;
        }
        return n;
    }

    static const Level* levelInPlay() { return LevelsManager::levelInPlay(); }

    std::filesystem::path dataDir_;
    float cruise_ = kCruiseKmh;
};

/// "mm:ss.t" for messages.
inline std::string clockText(double seconds) {
    const int tenths = static_cast<int>(std::lround(seconds * 10.0));
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d.%d", tenths / 600, tenths / 10 % 60, tenths % 10);
    return text;
}
