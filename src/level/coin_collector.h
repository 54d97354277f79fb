// CoinCollector: a coin of a level or of the free mode's coin set. Driving through it pays 10
// gold, saved at once, and plays the scene's coin effect (LevelsManager::coinsAnim) where the
// coin was. A coin pays once: it is gone for the rest of the level afterwards.
#pragma once

#include "platform/core/component.h"

class CoinCollector : public eng::Component {
    TRACTOR_COMPONENT(CoinCollector)
public:
    /// Gold a coin pays.
    static constexpr int kGold = 10;

    void onTriggerEnter(eng::SceneObject& other) override;
    void onDestroy() override;
    /// Hides the coin effect (the delayed call 1 s after collection).
    void stopAnim();

    bool collected() const { return collected_; }

private:
    // Two player colliders can enter in the same physics step; only the first one pays.
    bool collected_ = false;
    // The coin whose effect is showing: an earlier coin's stopAnim must not cut a later one's.
    static CoinCollector* showing_;
};
