// The save file that the menu road test (tests/app/menu_road.txt) leaves behind, read by the
// reference formatter: level 1 won through the menus, so level 2 is unlocked and selected, the
// town's environment is saved and the level's gold is credited. CTest runs this after that test,
// with TRACTOR_ROAD_SAVE naming the file; a plain run of the suite skips it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "serializer/peer.h"
#include "serializer/records.h"

namespace nrbf_test {
namespace {

TEST(RoadSave, TheFormatterReadsTheProgressOfAWonLevel) {
    const char* path = std::getenv("TRACTOR_ROAD_SAVE");
    if (!path) GTEST_SKIP() << "run by CTest after the menu road";
    const Peer* peer = Peer::get();
    ASSERT_NE(peer, nullptr) << Peer::error();
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const PlayerDataSerializeable save = fromText<PlayerDataSerializeable>(peer->read(Build::Game, "save", bytes));
    EXPECT_EQ(save.LastUnlockedLevel, 2);
    EXPECT_EQ(save.currentSelectLevel, 2);
    EXPECT_EQ(save.CurrentEnvironment, 1);
    EXPECT_EQ(save.CurrentSelectedVehicle, 1);
    EXPECT_TRUE(save.isNotFirstTime) << "the mode choice's first visit";
    EXPECT_GE(save.xpoints, 200);
    EXPECT_LT(save.xpoints, 300);
    // A new save's 500 gold and 1000 cash, plus level 1's reward (and the gold of any coins).
    EXPECT_GE(save.PlayerGold, 500 + 800);
    EXPECT_GE(save.PlayerCash, 1000 + 500);
    EXPECT_LT(save.PlayerCash, 1000 + 1000);
    EXPECT_EQ(save.CarsList.size(), 5u);
}

}  // namespace
}  // namespace nrbf_test
