// The level rule tests' scene: tests/fixtures/scenes/level_rules.json, loaded in a chosen mode and
// level, with helpers to move the player vehicle into triggers and read the HUD's state.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ads/ads_manager.h"
#include "level/hud_menu_manager.h"
#include "level/levels_manager.h"
#include "level/vehicle_scene_manager.h"
#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/autopilot.h"
#include "state/m_constants.h"
#include "state/player_data_controller.h"
#include "support/engine_fixture.h"

/// An ad facade whose loaded ads the test decides, as the network adapter would report them.
class ScriptedAds : public AdsManager {
    TRACTOR_COMPONENT(ScriptedAds)
public:
    bool rewarded = false;
    bool staticLoaded = false;

protected:
    bool rewardedAdLoaded() override { return rewarded; }
    bool staticInterstitialLoaded() override { return staticLoaded; }
};

class LevelRules : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::freshEngine();
        dataDir_ = test_support::freshDataDir("level");
    }
    void TearDown() override { test_support::endTest(dataDir_); }

    /// A progress store, as the menu scene would have left it (before the level scene loads).
    PlayerDataController& addStore() {
        eng::SceneObject* o = eng::engine().persistentScene().createObject("Store");
        return *o->add<PlayerDataController>();
    }
    /// An ad facade whose rewarded ad is (or is not) loaded.
    ScriptedAds& addAds(bool rewarded) {
        eng::SceneObject* o = eng::engine().persistentScene().createObject("Ads");
        auto* ads = o->add<ScriptedAds>();
        ads->rewarded = rewarded;
        return *ads;
    }

    /// Loads the scene at `level` of `mode` and runs its first two frames (the crates of the load
    /// register themselves on the second).
    void start(int level, MConstants::GAME_MODES mode = MConstants::GAME_MODES::LEVEL) {
        MConstants::CurrentGameMode = mode;
        MConstants::CurrentLevelNumber = level;
        std::string err;
        ASSERT_TRUE(eng::engine().loadSceneNow("level_rules", &err)) << err;
        eng::engine().frame(1.0f / 30.0f);
        eng::engine().frame(1.0f / 30.0f);
    }
    /// Presses the mission panel's start button.
    void pressStart() { call("HUD", "StartGame"); }

    eng::SceneObject* find(const std::string& path) const { return eng::engine().find(path); }
    bool active(const std::string& path) const {
        eng::SceneObject* o = find(path);
        EXPECT_NE(o, nullptr) << path;
        return o && o->activeInHierarchy();
    }
    /// Calls a named operation the way buttons and delayed calls do.
    void call(const std::string& path, const std::string& op) {
        eng::SceneObject* o = find(path);
        ASSERT_NE(o, nullptr) << path;
        for (auto& c : o->components())
            if (const eng::OpInfo* info = c->typeInfo().findOp(op)) {
                eng::NoRefs refs;
                info->call(c.get(), {}, refs);
                return;
            }
        FAIL() << path << " has no operation " << op;
    }

    eng::SceneObject* vehicle() const { return VehicleSceneManager::instance->newVehicle; }
    /// Puts the player vehicle at `p` (at rest, its load carried along) and lets physics see it
    /// for one step.
    void driveTo(eng::vec3 p) {
        eng::SceneObject* v = vehicle();
        const eng::vec3 move = p - v->transform.position();
        v->transform.setPosition(p);
        if (auto* body = v->get<eng::Rigidbody>()) body->setVelocity(eng::vec3(0.0f));
        for (eng::Rigidbody* crate : VehicleSceneManager::instance->goodsList) {
            crate->transform().translate(move);
            crate->setVelocity(eng::vec3(0.0f));
        }
        step();
    }
    /// Runs frames for `seconds` of game time.
    void step(double seconds = 0.05) { eng::engine().advance(seconds); }

    std::filesystem::path dataDir_;
};
