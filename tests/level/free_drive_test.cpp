// Where a drive starts and what it drives: free drive has coins that pay on both maps, FARM ROADS
// starts out at the farm, a tractor the save holds locked is never the one driven, and the first
// levels of both series have their newcomer's top speed.
#include "e2e_fixture.h"
#include "level/coin_collector.h"
#include "platform/core/random.h"
#include "platform/core/template_library.h"
#include "platform/vehicle/vehicle_controller.h"
#include "state/player_data_controller.h"

namespace {

constexpr const char* kTown = "Offroad_City_Env_Final";
constexpr const char* kMountain = "Summer_5_day";
using Mode = MConstants::GAME_MODES;

class Drives : public LevelE2E {
protected:
    void SetUp() override {
        LevelE2E::SetUp();
        newStore();
    }
    /// The progress store as the menu scene makes it, with the authored defaults (the tractors).
    void newStore() {
        std::string err;
        eng::SceneObject* tpl = eng::engine().templates().get("PlayerData", err);
        ASSERT_NE(tpl, nullptr) << err;
        eng::instantiate(*tpl, eng::vec3(0.0f), eng::kIdentity);
        store_ = PlayerDataController::Instance;
    }
    PlayerDataSerializeable& data() { return store_->playerData; }
    eng::SceneObject* vehicle() const { return VehicleSceneManager::instance->newVehicle; }

    PlayerDataController* store_ = nullptr;
};

TEST_F(Drives, FreeDriveCoinsLieOnBothMapsAndPay) {
    struct Case {
        const char* scene;
        int environment;
        int atLeast;
    } cases[] = {{kTown, 3, 100}, {kMountain, 2, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        data().CurrentEnvironment = c.environment;
        load(c.scene, 1, Mode::FREE);
        ASSERT_FALSE(HasFatalFailure());
        const auto coins = eng::findObjectsOfType<CoinCollector>();
        EXPECT_GE(static_cast<int>(coins.size()), c.atLeast);
        // Driving into one pays 10 gold.
        const int gold = data().PlayerGold;
        vehicle()->transform.setPositionAndRotation(coins.front()->transform().position() + eng::vec3(0, 1, 0),
                                                    eng::kIdentity);
        vehicle()->get<eng::Rigidbody>()->setVelocity(eng::vec3(0.0f));
        eng::engine().advance(0.2);
        EXPECT_EQ(data().PlayerGold, gold + 10);
        eng::engine().reset();
        newStore();
    }
}

TEST_F(Drives, FarmRoadsStartsAtTheFarmAndTheTownAtALevelsStart) {
    const eng::vec3 farm(55.0f, 0.0f, 160.0f);
    data().CurrentEnvironment = 3;
    load(kTown, 1, Mode::FREE);
    ASSERT_FALSE(HasFatalFailure());
    eng::vec3 at = vehicle()->transform.position();
    EXPECT_LT(glm::distance(eng::vec2(at.x, at.z), eng::vec2(farm.x, farm.z)), 20.0f);

    eng::engine().reset();
    newStore();
    data().CurrentEnvironment = 1;
    eng::Random::seed(3);
    load(kTown, 1, Mode::FREE);
    at = vehicle()->transform.position();
    bool atAStart = false;
    for (const Level* l : LevelsManager::instance->Levels) {
        const eng::vec3 s = l->LastKnownPosition->transform.position();
        atAStart |= glm::distance(eng::vec2(at.x, at.z), eng::vec2(s.x, s.z)) < 3.0f;
    }
    EXPECT_TRUE(atAStart);
}

TEST_F(Drives, ALockedTractorSelectedInTheSaveIsNeverTheOneDriven) {
    // The garage leaves a browsed, locked tractor selected; a level loaded by any path (a retry,
    // the next level, the environment buttons, the console) drives the first unlocked one.
    data().CurrentSelectedVehicle = 4;
    ASSERT_TRUE(data().CarsList[3].isLocked);
    load(kTown, 2);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(VehicleSceneManager::instance->selectedCarIndex, 0);
    eng::engine().reset();
    newStore();
    data().CarsList[3].isLocked = false;  // bought: it is driven
    data().CurrentSelectedVehicle = 4;
    load(kTown, 2);
    EXPECT_EQ(VehicleSceneManager::instance->selectedCarIndex, 3);
}

TEST_F(Drives, TheFirstLevelsOfBothSeriesHaveANewcomersTopSpeed) {
    struct Case {
        const char* scene;
        Mode mode;
        int level;
        float kmh;  ///< the tractor's top speed there
    } cases[] = {{kTown, Mode::LEVEL, 1, 30},
                 {kTown, Mode::LEVEL, 3, 30},
                 {kTown, Mode::LEVEL, 4, 45},
                 {kMountain, Mode::MOUNTAIN_LEVELS, 2, 30},
                 {kMountain, Mode::MOUNTAIN_LEVELS, 3, 45},
                 {kTown, Mode::FREE, 1, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " level " + std::to_string(c.level));
        load(c.scene, c.level, c.mode);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_FLOAT_EQ(vehicle()->get<eng::VehicleController>()->maxSpeed, c.kmh);
        eng::engine().reset();
        newStore();
    }
}

}  // namespace
