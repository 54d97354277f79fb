// Every order of a rewarded ad's events ends in exactly one outcome, routed by its purpose.
#include "ads/ad_fixture.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "state/m_constants.h"
#include "state/player_data_controller.h"
#include "state/progress_records.h"

namespace ads_test {
namespace {

// Wait raises nothing: show() turns it into a second of frames, and raise() lists it only to
// complete the switch.
enum class Ev { Open, Reward, Close, FailShow, Wait };

struct Order {
    const char* name;
    std::vector<Ev> events;
    bool rewarded;
    /// A second showing, begun as soon as the next ad is in, and its outcome.
    std::vector<Ev> next = {};
    // Read only when `next` has events.
    bool nextRewarded = false;
};

// Rows three and four differ only in time: a reward straight after the close still counts, one
// that comes a second later does not. A failed show ends the showing, so the reward and close
// after it change nothing.
const Order kOrders[] = {
    {"reward then close", {Ev::Open, Ev::Reward, Ev::Close}, true},
    {"close without reward", {Ev::Open, Ev::Close}, false},
    {"close just before the reward", {Ev::Open, Ev::Close, Ev::Reward}, true},
    {"reward long after the close", {Ev::Open, Ev::Close, Ev::Wait, Ev::Reward}, false},
    {"failed show", {Ev::FailShow}, false},
    {"failed show, then stray reward and close", {Ev::FailShow, Ev::Reward, Ev::Close}, false},
    {"reward and close twice", {Ev::Reward, Ev::Reward, Ev::Close, Ev::Close}, true},
    {"close twice", {Ev::Close, Ev::Close}, false},
    // The first close's grace wait is still running when the second showing begins.
    {"next showing begun during the last one's grace wait",
     {Ev::Open, Ev::Close, Ev::Reward},
     true,
     {Ev::Open, Ev::Wait, Ev::Reward, Ev::Close},
     true},
};

// The lambda holds its own shared_ptr to the ad, so the ad stays alive until the event has been
// raised, even if the game has dropped it by then.
void raise(eng::ads::TestNetwork& net, const std::shared_ptr<eng::ads::TestFullScreenAd>& ad, Ev e) {
    net.onThread([ad, e] {
        switch (e) {
            case Ev::Open:
                ad->raiseOpening();
                break;
            case Ev::Reward:
                ad->raiseReward();
                break;
            case Ev::Close:
                ad->raiseClosed();
                break;
            case Ev::FailShow:
                ad->raiseFailedToShow();
                break;
            case Ev::Wait:
                break;
        }
    });
    net.settle();  // events arrive in the table's order
}

class Rewarded : public AdRig {
protected:
    /// Shows the loaded ad (it becomes `shown`) and raises its events.
    void show(const std::vector<Ev>& events) {
        // `shown` ends up as the ad of the last showing, the one play() sends its late events to.
        auto ad = shown = last(FullScreenKind::Rewarded);
        ASSERT_TRUE(ad && ad->isLoaded());
        ASSERT_TRUE(facade->isAdReady());
        facade->ShowRewardedAdd();
        EXPECT_EQ(ad->shows, 1);
        EXPECT_FALSE(adapter->isAdmobRewardedAdLoaded) << "a shown ad is no longer loaded";
        EXPECT_FALSE(facade->isAdReady());
        for (Ev e : events) {
            if (e == Ev::Wait)
                pumpSeconds(1.0);
            else
                raise(*net, ad, e);
        }
    }
    // Plays one order to its end, then raises a late reward and close on the finished ad to check
    // that no second outcome appears.
    void play(const Order& o) {
        show(o.events);
        if (!o.next.empty()) {
            // Within a third of a second: well inside the grace wait of the first close.
            ASSERT_TRUE(pumpUntil([&] { return facade->isAdReady(); }, 10));
            show(o.next);
        }
        // A second outlasts the grace wait, so the outcome is settled and the replacement has
        // loaded before the ads are counted: the first ad plus one for each showing, hence 2 or 3.
        pumpSeconds(1.0);
        // The next ad is asked for and loads, and the old one's events change nothing more.
        EXPECT_EQ(net->ads(FullScreenKind::Rewarded).size(), o.next.empty() ? 2u : 3u);
        EXPECT_TRUE(adapter->isAdmobRewardedAdLoaded);
        // The reward flag must be down again, or the next showing would start out as already
        // earned.
        EXPECT_FALSE(AdConstants::sawCompleteRewardedAd);
        const auto before = outcomes();
        raise(*net, shown, Ev::Reward);
        raise(*net, shown, Ev::Close);
        pumpSeconds(1.0);
        EXPECT_EQ(outcomes(), before);
    }
    std::shared_ptr<eng::ads::TestFullScreenAd> shown;
};

// Runs each of the nine orders for each of the three purposes, 27 runs in all, and compares the
// full list of outcomes, so a missing, doubled or misrouted one fails.
TEST_F(Rewarded, EveryEventOrderEndsInExactlyOneOutcome) {
    struct Purpose {
        const char* name;
        bool revive, unlock;
        const char* success;
        const char* failure;  // null: a failure changes nothing
    };
    const Purpose purposes[] = {
        {"revive", true, false, "Revive", "GameOverByNoRevive"},
        {"level unlock", false, true, "UnlockLevel", nullptr},
        {"menu reward", false, false, "CONGRATS_POPUP", nullptr},
    };
    for (const Purpose& p : purposes) {
        for (const Order& o : kOrders) {
            SCOPED_TRACE(std::string(p.name) + ": " + o.name);
            // gtest sets the fixture up once for the whole test, so each run renews it by hand to
            // start with empty logs and a new network.
            TearDown();
            SetUp();
            startAds();
            MConstants::isGameOver = p.revive;  // a revive is offered only once the level is lost
            // Comes before the purpose flags are set, because it clears the purpose.
            facade->ResetBols();
            AdsManager::isRevive = p.revive;
            AdsManager::isUnLockLevel = p.unlock;
            play(o);
            std::vector<std::string> want;
            // Builds one entry per showing. The order with a second showing gives {"Revive",
            // "Revive"} for a revive; "close twice" gives {"GameOverByNoRevive"} for a revive and
            // an empty list for a menu reward.
            for (bool rewarded : {o.rewarded, o.nextRewarded}) {
                if (rewarded)
                    want.push_back(p.success);
                else if (p.failure)
                    want.push_back(p.failure);
                if (o.next.empty()) break;
            }
            EXPECT_EQ(outcomes(), want);
        }
    }
}

TEST_F(Rewarded, WithNoAdReadyTheReviveEndsTheLevelAndTheMenuSaysNoVideo) {
    // Set before startAds(), which makes the first ad request.
    net->autoFill = eng::ads::TestNetwork::Fill::NoFill;
    startAds();
    ASSERT_FALSE(facade->isAdReady());
    MConstants::isGameOver = true;
    AdsManager::isRevive = true;
    facade->ShowRewardedAdd();
    EXPECT_EQ(hud.log, std::vector<std::string>{"GameOverByNoRevive"});
    // Drops the revive purpose, so the same call now counts as a menu request and the menu
    // answers.
    facade->ResetBols();
    facade->ShowRewardedAdd();
    EXPECT_EQ(menu.log, std::vector<std::string>{"NO_VIDEO_POPUP"});
}

// Calls the reward callback directly, with no ad shown, once the screen that should take the
// outcome is gone.
TEST_F(Rewarded, AWatchedAdWhoseScreenIsGoneIsLoggedOnceAndPaidIntoTheSavedProgress) {
    struct Case {
        const char* name;
        bool revive, unlock;
        ScreenStandIn* screen;
        const char* what;
        bool paid;  // a revive has no level left to revive
    };
    const Case cases[] = {
        {"revive", true, false, &hud, "revive", false},
        {"level unlock", false, true, &levels, "level unlock", true},
        {"menu reward", false, false, &menu, "menu reward", true},
    };
    startAds();
    auto* store = eng::engine().persistentScene().createObject("Store")->add<PlayerDataController>();
    const PlayerDataSerializeable before = store->playerData;
    MConstants::CurrentGameMode = MConstants::GAME_MODES::LEVEL;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.screen->outcome.reset();  // the screen was left while the ad played
        AdsManager::isRevive = c.revive;
        AdsManager::isUnLockLevel = c.unlock;
        eng::log().clearRecent();
        // The unwatched call comes first and must log nothing; with the watched one after it,
        // exactly one line may appear.
        facade->admobRewardedAdCallBack(false);
        facade->admobRewardedAdCallBack(true);
        std::vector<std::string> lines;
        for (const std::string& l : eng::log().recent())
            if (l.find(std::string("watched for the ") + c.what + ", but no screen") != std::string::npos)
                lines.push_back(l);
        ASSERT_EQ(lines.size(), 1u) << "only the watched ad is reported";
        // Both sides are booleans, so this also fails when a revive claims to have been paid.
        EXPECT_EQ(lines[0].find("; paid into the saved progress") != std::string::npos, c.paid) << lines[0];
        EXPECT_TRUE(outcomes().empty());
    }
    // Loading replaces the data in memory, so the checks below see what was really written out.
    store->Load();  // as saved
    // The level unlock moves both level numbers by one and the menu reward adds the gold; the
    // revive adds to neither.
    EXPECT_EQ(store->playerData.LastUnlockedLevel, before.LastUnlockedLevel + 1);
    EXPECT_EQ(store->playerData.currentSelectLevel, before.currentSelectLevel + 1);
    EXPECT_EQ(store->playerData.PlayerGold, before.PlayerGold + progress::kAdRewardGold);
}

TEST_F(Rewarded, WithLimitAdsALoadedAdStillShowsButNoNewOneIsAskedFor) {
    startAds();
    // Set after startAds(), so the first ad is already loaded; the final count of 1 shows that no
    // replacement was requested.
    AdConstants::limitAds = true;
    auto ad = last(FullScreenKind::Rewarded);
    facade->ShowRewardedAdd();
    EXPECT_EQ(ad->shows, 1);
    raise(*net, ad, Ev::Reward);
    raise(*net, ad, Ev::Close);
    pumpSeconds(1.0);
    EXPECT_EQ(menu.log, std::vector<std::string>{"CONGRATS_POPUP"});
    EXPECT_EQ(net->ads(FullScreenKind::Rewarded).size(), 1u);
}

}  // namespace
}  // namespace ads_test
