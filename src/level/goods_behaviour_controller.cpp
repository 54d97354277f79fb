/*
 * Puts a copy of one cargo template under this object, chosen by the goodType of the level in
 * play. The first frame clears the shared isGoodPicked flag and, outside free drive and pick-up
 * levels, loads at once; in a pick-up level the flag stays false until ShowGoods runs. Both paths
 * meet in placeLoad.
 */
#include "level/goods_behaviour_controller.h"

#include <string>

#include "level/level.h"
#include "level/levels_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "state/m_constants.h"

void GoodsBehaviourController::reflect(eng::Reflect<GoodsBehaviourController>& r) {
    r.field("GoodsItemList", &GoodsBehaviourController::GoodsItemList);
    r.op("ShowGoods", &GoodsBehaviourController::ShowGoods);
}
TRACTOR_REGISTER(GoodsBehaviourController);

void GoodsBehaviourController::onFirstFrame() {
    // The flag is static and outlives the scene, so a true left by the previous level is cleared
    // before the early returns.
    MConstants::isGoodPicked = false;
    // Free drive has no delivery to make, so nothing on the trolley can be lost there.
    if (MConstants::CurrentGameMode == MConstants::GAME_MODES::FREE) return;
    const Level* level = LevelsManager::levelInPlay();
    if (!level || level->isPickUpLevel) return;  // a pick-up level loads at the zone
    placeLoad();
    MConstants::isGoodPicked = true;
}

void GoodsBehaviourController::ShowGoods() {
    MConstants::isGoodPicked = true;
    placeLoad();
}

void GoodsBehaviourController::placeLoad() {
    const Level* level = LevelsManager::levelInPlay();
    if (!level) return;
    const auto kind = static_cast<size_t>(level->goodType);
    // The size test comes first so that the index is valid; a negative enum value becomes a huge
    // size_t and fails it too.
    if (kind >= GoodsItemList.size() || !GoodsItemList[kind]) {
        eng::logWarning("GoodsBehaviourController on '" + object().path() + "': no cargo template for goods type " +
                        std::to_string(kind));
        return;
    }
    // The copy keeps the template's placement relative to the bed.
    const eng::SceneObject& load = *GoodsItemList[kind].root;
    // The template's local pose is taken as relative to this object, so the load tilts and turns
    // with the vehicle's bed.
    eng::SceneObject* copy =
        eng::engine().instantiate(load, transform().transformPoint(load.transform.localPosition()),
                                  transform().rotation() * load.transform.localRotation(), &transform());
    copy->setActive(true);
}
