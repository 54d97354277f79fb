// The seven loads of the load bed (one per goods type): each is made of crates that the level
// rules can track (rigid body, collider, CrateController), and each rides the trolley up the
// town's main avenue and back to a stop without a crate coming off.
#include <iostream>

#include "e2e_fixture.h"
#include "level/crate_controller.h"
#include "level/goods_behaviour_controller.h"
#include "platform/physics/collider.h"

namespace {

class CargoLoads : public LevelE2E, public ::testing::WithParamInterface<MConstants::GOODS_TYPES> {};

TEST_P(CargoLoads, RideTheTrolleyWithoutLosingACrate) {
    const MConstants::GOODS_TYPES kind = GetParam();
    MConstants::CurrentGameMode = MConstants::GAME_MODES::LEVEL;
    MConstants::CurrentLevelNumber = 1;
    std::string err;
    ASSERT_TRUE(eng::engine().loadSceneNow("Offroad_City_Env_Final", &err)) << err;
    // The level decides the load when the bed first runs, on the next frame.
    LevelsManager::instance->Levels[0]->goodType = kind;

    eng::engine().advance(0.5);
    const auto* bed = VehicleSceneManager::instance->newVehicle->getInChildren<GoodsBehaviourController>();
    ASSERT_NE(bed, nullptr);
    ASSERT_EQ(bed->GoodsItemList.size(), 7u);
    const auto& crates = VehicleSceneManager::instance->goodsList;
    ASSERT_FALSE(crates.empty());
    for (const eng::Rigidbody* crate : crates) {
        EXPECT_NE(crate->object().get<CrateController>(), nullptr) << crate->object().path();
        EXPECT_NE(crate->object().getInChildren<eng::Collider>(), nullptr) << crate->object().path();
        EXPECT_EQ(crate->object().tag, "Goods");
    }
    const int loaded = static_cast<int>(crates.size());
    EXPECT_EQ(cratesOnBed(), loaded) << "the load must be placed inside the boards";

    // Up the avenue past two gates, then a stop.
    pressStart();
    drive(22.0);
    eng::Autopilot::stop(true);
    eng::engine().advance(4.0);
    std::cout << "[ figures  ] goods type " << static_cast<int>(kind) << ": " << cratesOnBed() << "/" << loaded
              << " crates on the bed after the drive\n";
    EXPECT_FALSE(MConstants::isGameOver) << "a crate touched the ground";
    EXPECT_EQ(cratesOnBed(), loaded);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, CargoLoads,
                         ::testing::Values(MConstants::GOODS_TYPES::CEMENT_GOODS,
                                           MConstants::GOODS_TYPES::HEYSACK_GOODS,
                                           MConstants::GOODS_TYPES::PLASTIC_GOODS, MConstants::GOODS_TYPES::WOOD_GOODS,
                                           MConstants::GOODS_TYPES::TREE_GOODS, MConstants::GOODS_TYPES::BOX_GOODS,
                                           MConstants::GOODS_TYPES::SACK_GOODS),
                         [](const auto& info) {
                             return eng::Codec<MConstants::GOODS_TYPES>::write(info.param).template get<std::string>();
                         });

}  // namespace
