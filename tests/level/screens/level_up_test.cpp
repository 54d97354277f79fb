// The rank-up pop-up: it shows the reward and the next rank, pays once per opening, and the rank
// a player's experience points have earned.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "level/screens/level_up_menu_manager.h"
#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text.h"
#include "state/player_data_controller.h"
#include "support/engine_fixture.h"

namespace {

// Drives the pop-up through its real entry points: activating its object fills the two texts, and
// giveReward() pays into the store. Rank and gold are then checked twice, in the live store and in
// a fresh read of the save file.
class LevelUp : public ::testing::Test {
protected:
    // The data directory is set before the store exists, so its files go to this test's own
    // folder. The process id in the name keeps parallel runs apart, and leftovers are removed
    // first. The pop-up is switched off before its component is added, so a test's first
    // setActive(true) is the first opening.
    void SetUp() override {
        eng::engine().reset();
        eng::log().echo = false;
        dir_ = std::filesystem::temp_directory_path() / ("tractor_level_up_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        eng::setDataDir(dir_);
        store = eng::engine().persistentScene().createObject("Store")->add<PlayerDataController>();
        popup = eng::engine().persistentScene().createObject("LevelUp");
        popup->setActive(false);
        coins = eng::engine().persistentScene().createObject("Coins", popup)->add<eng::Text>();
        rank = eng::engine().persistentScene().createObject("Rank", popup)->add<eng::Text>();
        menu = popup->add<LevelUpMenuManager>();
        menu->requiredCoins = coins;
        menu->rankText = rank;
    }
    void TearDown() override { test_support::endTest(dir_); }
    /// The record as the save file holds it now.
    PlayerDataSerializeable saved() {
        // The reader is a second controller on an inactive object, filled by the explicit Load().
        // What it returns is a copy, so later payments don't change it.
        eng::SceneObject* o = eng::engine().persistentScene().createObject("Reader");
        o->setActive(false);
        auto* reader = o->add<PlayerDataController>();
        reader->Load();
        return reader->playerData;
    }

    std::filesystem::path dir_;
    PlayerDataController* store = nullptr;
    eng::SceneObject* popup = nullptr;
    eng::Text* coins = nullptr;
    eng::Text* rank = nullptr;
    LevelUpMenuManager* menu = nullptr;
};

TEST_F(LevelUp, ShowsTheRewardAndNextRankAndPaysOncePerOpening) {
    // The pop-up shows the rank to come, so a stored 3 reads as "4".
    store->playerData.Rank = 3;
    const int gold = store->playerData.PlayerGold;
    popup->setActive(true);
    EXPECT_EQ(coins->text, "50");
    EXPECT_EQ(rank->text, "4");

    menu->giveReward();
    menu->giveReward();  // a second press in the same opening
    EXPECT_EQ(store->playerData.Rank, 4);
    EXPECT_EQ(store->playerData.PlayerGold, gold + 50);
    // The test never saves by itself, so these checks hold only if giveReward() writes the file
    // too.
    EXPECT_EQ(saved().Rank, 4);
    EXPECT_EQ(saved().PlayerGold, gold + 50);

    popup->setActive(false);
    popup->setActive(true);  // the next opening pays again
    EXPECT_EQ(rank->text, "5");
    menu->giveReward();
    EXPECT_EQ(saved().Rank, 5);
    EXPECT_EQ(saved().PlayerGold, gold + 100);
}

TEST_F(LevelUp, WithoutAProgressStoreNothingIsPaid) {
    eng::engine().destroy(&store->object());
    // Instance is checked only after a frame has followed the destroy call.
    eng::engine().frame(1.0f / 60.0f);
    ASSERT_FALSE(PlayerDataController::Instance);
    popup->setActive(true);
    EXPECT_EQ(coins->text, "50");
    menu->giveReward();  // no crash, nothing to pay into
}

TEST(RankRule, EachRankNeedsMorePointsThanTheLast) {
    struct Case {
        int rank, points;
    };
    // The steps between ranks grow by 250: 500, 750, 1000, then 1250, which adds up to 3500 points
    // for rank 5.
    for (const Case c : {Case{1, 0}, Case{2, 500}, Case{3, 1250}, Case{4, 2250}, Case{5, 3500}})
        EXPECT_EQ(LevelUpMenuManager::xpointsForRank(c.rank), c.points) << c.rank;
    PlayerDataSerializeable d;
    d.Rank = 1;
    d.xpoints = 499;
    // The threshold belongs to the next rank and is inclusive: at rank 1, 499 points fall short of
    // 500 and exactly 500 are enough.
    EXPECT_FALSE(LevelUpMenuManager::rankUpDue(d));
    d.xpoints = 500;
    EXPECT_TRUE(LevelUpMenuManager::rankUpDue(d));
    // The same 500 points are now measured against rank 3, which needs 1250.
    d.Rank = 2;  // after the pop-up paid: the next rank is further off
    EXPECT_FALSE(LevelUpMenuManager::rankUpDue(d));
    // This is the largest 32-bit int, so working out the next rank as Rank + 1 would overflow; the
    // rule has to answer false instead.
    d.Rank = 2147483647;  // a damaged save
    EXPECT_FALSE(LevelUpMenuManager::rankUpDue(d));
}

}  // namespace
