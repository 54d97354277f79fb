/*
 * Entering a coin's trigger moves the shared effect to the coin, pays and saves the gold, tells
 * the drive panel, and hides the coin. The coins share one effect object, so showing_ records
 * which coin started it last, and the delayed stopAnim acts for that coin alone.
 */
#include "level/coin_collector.h"

#include "level/drive_info_panel.h"
#include "level/levels_manager.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "state/balance.h"
#include "state/player_data_controller.h"

CoinCollector* CoinCollector::showing_ = nullptr;

void CoinCollector::reflect(eng::Reflect<CoinCollector>& r) { r.op("stopAnim", &CoinCollector::stopAnim); }
TRACTOR_REGISTER(CoinCollector);

void CoinCollector::onTriggerEnter(eng::SceneObject& other) {
    if (other.tag != "PlayerCollider" || collected_) return;
    collected_ = true;

    if (eng::SceneObject* anim = LevelsManager::instance ? LevelsManager::instance->coinsAnim : nullptr) {
        anim->transform.setPositionAndRotation(transform().position() + eng::vec3(0.0f, 1.0f, 0.0f),
                                               transform().rotation());
        // Restarted, so its effect plays from the beginning for this coin.
        anim->setActive(false);
        anim->setActive(true);
        showing_ = this;
    }
    // Without a player store nothing is paid, and the panel is not told of gold that was never
    // credited.
    if (PlayerDataController* store = PlayerDataController::Instance) {
        progress::credit(store->playerData.PlayerGold, kGold);
        store->Save();
        if (DriveInfoPanel::instance) DriveInfoPanel::instance->coinCollected(kGold);
    }
    object().setActive(false);
    invoke("stopAnim", 1.0f);
}

void CoinCollector::stopAnim() {
    // With coins taken at 0 s and 0.4 s, the first call at 1 s returns here and the second at 1.4
    // s hides the effect.
    if (showing_ != this) return;
    showing_ = nullptr;
    if (eng::SceneObject* anim = LevelsManager::instance ? LevelsManager::instance->coinsAnim : nullptr)
        anim->setActive(false);
}

void CoinCollector::onDestroy() {
    // The static pointer outlives the coin, so it must not keep pointing at a destroyed one.
    if (showing_ == this) showing_ = nullptr;
}
