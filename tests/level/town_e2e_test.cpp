// The town series' authored set pieces on the real scene and physics: a pick-up zone driven
// through at speed does not load, the fuel depot's bay blows up on an unarmed entry, the lap
// race's racers race when the saved mode lets them, every level places its obstacles, cars and
// coins, loose obstacles and props come to rest, free drive has coins and traffic, and a hard
// slalom throws crates off the hard levels.
#include <cmath>
#include <utility>
#include <vector>

#include "e2e_fixture.h"
#include "level/coin_collector.h"
#include "level/crate_controller.h"
#include "level/enemy_self_creater.h"
#include "level/explosion_controller.h"
#include "level/hurdle_creator.h"
#include "level/pick_passengers.h"
#include "level/sensitivity_controller2.h"
#include "platform/core/random.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/vehicle/ai_racer.h"
#include "platform/vehicle/driving_controls.h"
#include "platform/vehicle/traffic_system.h"
#include "platform/vehicle/vehicle_controller.h"
#include "state/player_data_controller.h"

namespace {

constexpr const char* kTown = "Offroad_City_Env_Final";

class TownLevels : public LevelE2E {
protected:
    PlayerDataController& addStore() {
        return *eng::engine().persistentScene().createObject("Store")->add<PlayerDataController>();
    }
    eng::SceneObject* vehicle() const { return VehicleSceneManager::instance->newVehicle; }
    /// Puts the vehicle at `p` facing `yaw`, at rest.
    void place(eng::vec3 p, float yaw) {
        vehicle()->transform.setPositionAndRotation(p, eng::fromEuler(0.0f, yaw, 0.0f));
        vehicle()->get<eng::Rigidbody>()->setVelocity(eng::vec3(0.0f));
    }
    template <class T>
    static int countLive() {
        return static_cast<int>(eng::findObjectsOfType<T>().size());
    }
};

TEST_F(TownLevels, APickUpZoneDrivenThroughAtSpeedDoesNotLoad) {
    load(kTown, 3);
    ASSERT_FALSE(HasFatalFailure());
    PickPassengers* zone = eng::findObjectOfType<PickPassengers>();
    ASSERT_NE(zone, nullptr);
    pressStart();
    // Straight along the market street and through the zone at the cruise, not stopping.
    eng::SceneObject* beyond = eng::engine().activeScene()->createObject("Beyond");
    beyond->transform.setPosition(zone->transform().position() + eng::vec3(60.0f, 0.0f, -2.2f));
    bool wasInside = false;
    float most = 0.0f;
    eng::Engine& e = eng::engine();
    for (double t = 0.0; t < 30.0 && vehicle()->transform.position().x < beyond->transform.position().x - 5.0f;
         t += e.fixedFrameTime()) {
        eng::Autopilot::setTarget(&beyond->transform);
        eng::Autopilot::setSpeed(kCruiseKmh);
        e.frame(e.fixedFrameTime());
        wasInside |= zone->isReady;
        most = std::max(most, zone->pickRadial->fillAmount());
    }
    EXPECT_TRUE(wasInside) << "the drive missed the zone";
    EXPECT_GT(most, 0.2f) << "the progress filled while inside";
    EXPECT_LT(most, 0.99f);
    EXPECT_EQ(zone->pickRadial->fillAmount(), 0.0f) << "back to 0 after leaving";
    EXPECT_FALSE(zone->check);
    EXPECT_FALSE(MConstants::isPassengerPicked);
}

TEST_F(TownLevels, TheFuelDepotsBayBlowsUpWhenEnteredUnarmedAndTheLevelIsLost) {
    load(kTown, 6);
    ASSERT_FALSE(HasFatalFailure());
    ExplosionController* drums = eng::findObjectOfType<ExplosionController>();
    ASSERT_NE(drums, nullptr);
    eng::SceneObject* tank = drums->partsToDeactive.at(0);
    eng::SceneObject* drum = drums->partsToExplode.at(0);
    pressStart();
    eng::engine().advance(0.5);
    // Round the weighing gate, into the bay from the far side.
    eng::SceneObject* bay = eng::engine().find("Level6/Bay");
    ASSERT_NE(bay, nullptr);
    const eng::vec3 f = bay->transform.forward();
    place(bay->transform.position() + eng::vec3(0.0f, 1.0f, 0.0f), glm::degrees(std::atan2(f.x, f.z)));
    eng::engine().advance(0.1);
    EXPECT_FALSE(tank->activeSelf());
    EXPECT_TRUE(drums->particle->activeInHierarchy());
    EXPECT_FALSE(MConstants::isPlayerWin);
    EXPECT_GT(glm::length(drum->get<eng::Rigidbody>()->velocity()), 2.0f) << "the drums fly";
    const LevelRun run = drive(6.0);
    EXPECT_TRUE(run.ended);
    EXPECT_FALSE(run.won);
}

TEST_F(TownLevels, TheLapRacesRacersRaceWhenTheSavedModeLetsThem) {
    // Without a progress store nothing switches the racers off: START releases them 1.5 s apart.
    load(kTown, 9);
    ASSERT_FALSE(HasFatalFailure());
    const Level* level = levelInPlay();
    ASSERT_EQ(level->smartCarList.size(), 3u);
    for (const eng::AIRacer* r : level->smartCarList) EXPECT_FALSE(r->enabled());
    std::vector<eng::vec3> grid;
    for (const eng::AIRacer* r : level->smartCarList) grid.push_back(r->transform().position());
    pressStart();
    eng::engine().advance(0.5);
    EXPECT_TRUE(level->smartCarList[0]->enabled());
    EXPECT_FALSE(level->smartCarList[2]->enabled());
    drive(6.0);  // the player drives off too
    for (size_t i = 0; i < grid.size(); ++i) {
        EXPECT_TRUE(level->smartCarList[i]->enabled());
        EXPECT_GT(glm::distance(level->smartCarList[i]->transform().position(), grid[i]), 10.0f) << "racer " << i + 1;
    }

    // With the store (normal play) they are off from the start.
    eng::engine().reset();
    addStore();
    load(kTown, 9);
    for (const eng::AIRacer* r : levelInPlay()->smartCarList) EXPECT_FALSE(r->object().activeSelf());
}

TEST_F(TownLevels, EveryLevelPlacesItsObstaclesCarsAndCoins) {
    struct Expect {
        int level, hurdles, cars;
    };
    const Expect table[] = {{1, 0, 0}, {4, 6, 0}, {10, 0, 2}, {12, 4, 0}, {13, 3, 2}, {14, 3, 2}, {15, 5, 2}};
    for (const Expect& x : table) {
        SCOPED_TRACE("level " + std::to_string(x.level));
        load(kTown, x.level);
        ASSERT_FALSE(HasFatalFailure());
        int hurdles = 0, cars = 0;
        for (const HurdleCreator* h : eng::findObjectsOfType<HurdleCreator>()) hurdles += h->created() != nullptr;
        for (const EnemySelfCreater* c : eng::findObjectsOfType<EnemySelfCreater>()) cars += c->created() != nullptr;
        EXPECT_EQ(hurdles, x.hurdles);
        EXPECT_EQ(cars, x.cars);
        EXPECT_GT(countLive<CoinCollector>(), 10) << "coins on the way";
        eng::engine().reset();
    }
}

TEST_F(TownLevels, LooseObstaclesAndPropsComeToRest) {
    // A cone or a drum standing where the ground bends rocked between its contact points for
    // the whole level, and kept the bodies beside it awake (each a ground contact every tick).
    auto partOfAVehicle = [](const eng::Rigidbody& rb) {
        for (const eng::Transform* t = &rb.transform(); t; t = t->parent())
            if (t->object().get<eng::VehicleController>()) return true;
        return false;
    };
    // And each stays where the level put it: level 15's hay bales, placed on a slope, rolled 80 m
    // down into town before they came to rest.
    constexpr float kSettle = 1.0f;  // metres a body may shift while it settles on the ground
    for (int level : {4, 6, 12, 13, 14, 15}) {
        SCOPED_TRACE("level " + std::to_string(level));
        load(kTown, level);
        ASSERT_FALSE(HasFatalFailure());
        std::vector<std::pair<const eng::Rigidbody*, eng::vec3>> placed;
        for (const eng::Rigidbody* rb : eng::findObjectsOfType<eng::Rigidbody>())
            if (!rb->isKinematic() && !partOfAVehicle(*rb)) placed.emplace_back(rb, rb->transform().position());
        eng::engine().advance(60.0);  // at the mission panel
        for (const auto& [rb, at] : placed) {
            EXPECT_TRUE(rb->isSleeping()) << rb->object().path();
            EXPECT_LT(glm::distance(rb->transform().position(), at), kSettle) << rb->object().path();
        }
        EXPECT_FALSE(placed.empty());
        eng::engine().reset();
    }
}

TEST_F(TownLevels, FreeDriveHasCoinsOverTheMapTrafficAndAnEmptyTrolley) {
    PlayerDataController& store = addStore();
    load(kTown, 1, MConstants::GAME_MODES::FREE);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(countLive<CoinCollector>(), 100);
    EXPECT_TRUE(VehicleSceneManager::instance->goodsList.empty());
    eng::engine().advance(2.5);
    const eng::TrafficSystem* traffic = eng::findObjectOfType<eng::TrafficSystem>();
    ASSERT_NE(traffic, nullptr);
    EXPECT_TRUE(traffic->running());

    // Driving into a coin pays 10 gold.
    CoinCollector* coin = eng::findObjectOfType<CoinCollector>();
    const int gold = store.playerData.PlayerGold;
    place(coin->transform().position() + eng::vec3(0.0f, 1.0f, 0.0f), 0.0f);
    eng::engine().advance(0.2);
    EXPECT_EQ(store.playerData.PlayerGold, gold + 10);
}

TEST_F(TownLevels, TheMapIsFencedInOnEverySide) {
    load(kTown, 1, MConstants::GAME_MODES::FREE);
    ASSERT_FALSE(HasFatalFailure());
    eng::VehicleController* car = vehicle()->get<eng::VehicleController>();
    car->canControl = false;  // the test holds the pedals
    car->externalController = true;
    const struct {
        eng::vec2 at;  ///< where the run-up starts, 40 m inside the fence
        float yaw;     ///< heading straight at it
    } sides[] = {{{0, 232}, 0}, {{0, -232}, 180}, {{232, 60}, 90}, {{-232, 60}, 270}};
    eng::Engine& e = eng::engine();
    for (const auto& side : sides) {
        SCOPED_TRACE("heading " + std::to_string(side.yaw));
        // Dropped a few metres above the ground, facing the fence, with full gas for 20 s.
        place({side.at.x, 12.0f, side.at.y}, side.yaw);
        for (double t = 0.0; t < 20.0; t += e.fixedFrameTime()) {
            car->setInput({.gas = 1.0f});
            e.frame(e.fixedFrameTime());
        }
        const eng::vec3 p = vehicle()->transform.position();
        EXPECT_LT(std::max(std::abs(p.x), std::abs(p.z)), 272.0f) << "through the fence at " << p.x << ", " << p.z;
    }
}

TEST_F(TownLevels, AHardSlalomAtTopSpeedThrowsCratesOffTheHardLevels) {
    for (int n : {13, 14, 15}) {
        SCOPED_TRACE("level " + std::to_string(n));
        eng::Random::seed(1);  // the same traffic each time
        load(kTown, n);
        ASSERT_FALSE(HasFatalFailure());
        pressStart();
        eng::Autopilot::disengage();
        eng::VehicleController* car = vehicle()->get<eng::VehicleController>();
        car->canControl = false;  // the test holds the wheel
        car->externalController = true;
        eng::Engine& e = eng::engine();
        const double t0 = e.time;
        while (car->speed < 42.0f && e.time - t0 < 30.0) {
            car->setInput({.gas = 1.0f});
            e.frame(e.fixedFrameTime());
        }
        const double t1 = e.time;
        while (e.time - t1 < 6.0) {
            car->setInput({.gas = 1.0f, .steer = static_cast<float>(std::sin((e.time - t1) * 4.0))});
            e.frame(e.fixedFrameTime());
        }
        int fallen = 0;
        for (eng::Rigidbody* crate : VehicleSceneManager::instance->goodsList)
            fallen += crate->object().get<CrateController>()->fallen();
        EXPECT_GT(fallen, 0);
        EXPECT_TRUE(MConstants::isGameOver);
        EXPECT_FALSE(MConstants::isPlayerWin);
        eng::engine().reset();
    }
}

}  // namespace

namespace {

TEST_F(TownLevels, TheSettingsSensitivitySliderStoresTheChoiceAndTheLevelSteersWithIt) {
    std::string err;
    ASSERT_TRUE(eng::engine().loadSceneNow("UIScene", &err)) << err;
    eng::engine().advance(0.2);
    ASSERT_NE(PlayerDataController::Instance, nullptr);
    SensitivityController2* control = eng::findObjectOfType<SensitivityController2>();
    ASSERT_EQ(control, nullptr) << "the pop-up is closed";
    std::vector<SensitivityController2*> all;
    for (eng::SceneObject* root : eng::engine().activeScene()->roots()) root->getAllInChildren(all, true);
    ASSERT_FALSE(all.empty()) << "the settings pop-up has the sensitivity slider";
    control = all.front();
    for (eng::Transform* up = &control->object().transform; up; up = up->parent())
        if (!up->object().activeSelf()) up->object().setActive(true);
    ASSERT_NE(control->slr, nullptr);
    control->slr->setValue(0.9f);  // as a drag would: through the slider's change event
    EXPECT_FLOAT_EQ(PlayerDataController::Instance->playerData.SensitivityValue, 0.9f);

    load(kTown, 1);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FLOAT_EQ(eng::DrivingControls::instance->sensitivity, 1.8f);
}

}  // namespace
