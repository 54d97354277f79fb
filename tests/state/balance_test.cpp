// Gold, cash and experience saturate at the saved 32-bit limits: a pay at the top or a price on a
// hand-edited balance never wraps round (a save holding negative gold after a big level end).
#include "state/balance.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/core/engine.h"
#include "platform/core/template_library.h"
#include "state/level_end.h"
#include "state/player_data_controller.h"
#include "support/engine_fixture.h"

namespace {

TEST(Balance, CreditsAndDebitsSaturateAtTheLimits) {
    const struct {
        int32_t balance;
        bool credit;
        int32_t amount;
        int32_t expected;
    } cases[] = {
        {500, true, 10, 510},
        {INT_MAX - 5, true, 10, INT_MAX},
        {INT_MAX, true, INT_MAX, INT_MAX},
        {INT_MIN, true, -1, INT_MIN},
        {500, false, 500, 0},
        {INT_MIN + 5, false, 10, INT_MIN},
        {INT_MAX, false, -1, INT_MAX},  // a negative price in a hand-edited save
        {-1, false, INT_MIN, INT_MAX},
    };
    for (const auto& c : cases) {
        int32_t b = c.balance;
        if (c.credit)
            progress::credit(b, c.amount);
        else
            progress::debit(b, c.amount);
        EXPECT_EQ(b, c.expected) << c.balance << (c.credit ? " + " : " - ") << c.amount;
    }
}

TEST(Balance, ALevelEndAtTheTopKeepsTheSaveAtTheTop) {
    test_support::freshEngine(test_support::gameContentDir());
    const auto dir = test_support::freshDataDir("balance");
    std::string err;
    eng::SceneObject* tpl = eng::engine().templates().get("PlayerData", err);
    ASSERT_NE(tpl, nullptr) << err;
    eng::instantiate(*tpl, {0, 0, 0}, eng::kIdentity);
    PlayerDataSerializeable& p = PlayerDataController::Instance->playerData;
    p.PlayerGold = p.PlayerCash = p.xpoints = INT_MAX - 100;
    progress::settleLevelEnd(p, MConstants::GAME_MODES::LEVEL, 13, true, {19999, 999, 299});
    PlayerDataController::Instance->Load();
    EXPECT_EQ(p.PlayerGold, INT_MAX);
    EXPECT_EQ(p.PlayerCash, INT_MAX);
    EXPECT_EQ(p.xpoints, INT_MAX);
    test_support::endTest(dir);
}

}  // namespace
