// Thousands of rewarded showings whose events come from several worker threads at once, in
// random order and mixed with the main thread's frames: each showing ends in exactly one
// outcome. Run under ThreadSanitizer by the tsan preset.
#include <random>

#include "ads/ad_fixture.h"
#include "platform/core/engine.h"
#include "state/m_constants.h"

namespace ads_test {
namespace {

class Storm : public AdRig {};

TEST_F(Storm, RandomEventOrdersFromWorkerThreadsGiveOneOutcomeEach) {
    startAds();
    std::mt19937 rng(20261224);
    constexpr int kShowings = 2000;
    for (int i = 0; i < kShowings; ++i) {
        ASSERT_TRUE(pumpUntil([&] { return facade->isAdReady(); }, 200)) << "showing " << i;
        auto ad = last(FullScreenKind::Rewarded);
        facade->ResetBols();
        AdsManager::isRevive = true;  // both outcomes of a revive reach the HUD
        MConstants::isGameOver = true;
        facade->ShowRewardedAdd();
        // Some of: opening, impression, reward (maybe twice); always an end: close or failed show.
        std::vector<int> events;
        for (int e = 0; e < 4; ++e)
            if (rng() % 2) events.push_back(e);
        events.push_back(4 + int(rng() % 2));
        if (rng() % 4 == 0) events.push_back(2);
        std::shuffle(events.begin(), events.end(), rng);
        const int threads = 1 + int(rng() % 3);
        std::vector<std::vector<int>> parts(threads);
        for (size_t k = 0; k < events.size(); ++k) parts[rng() % threads].push_back(events[k]);
        const size_t before = hud.log.size();
        for (auto& part : parts)
            net->onThread([ad, part] {
                for (int e : part) switch (e) {
                        case 0:
                            ad->raiseOpening();
                            break;
                        case 1:
                            ad->raiseImpression();
                            break;
                        case 2:
                            ad->raiseReward();
                            break;
                        case 3:
                            ad->raiseLoaded();
                            break;  // a stray event of an ad already shown
                        case 4:
                            ad->raiseClosed();
                            break;
                        case 5:
                            ad->raiseFailedToShow();
                            break;
                    }
            });
        // Frames run while the threads post.
        for (int f = 0; f < 3; ++f) eng::engine().frame(1.0f / 30.0f);
        pumpSeconds(AdmobAdListener::kRewardGrace + 0.2);
        ASSERT_EQ(hud.log.size(), before + 1) << "showing " << i;
        ASSERT_FALSE(adapter->rewardedShowing()) << "showing " << i;
    }
}

}  // namespace
}  // namespace ads_test
