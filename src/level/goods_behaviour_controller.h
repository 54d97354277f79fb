// GoodsBehaviourController: the load bed of the player vehicle. It places the level's load (a
// copy of the cargo template of the level's goodType) on the trolley: at the start of a cargo
// level, at the pick-up zone, and after a reset. Free drive starts with an empty trolley.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

class GoodsBehaviourController : public eng::Component {
    TRACTOR_COMPONENT(GoodsBehaviourController)
public:
    /// One load template per cargo kind, indexed by GOODS_TYPES (7 entries).
    std::vector<eng::Template> GoodsItemList;

    void onFirstFrame() override;
    /// Places the load whatever the level says.
    void ShowGoods();

private:
    void placeLoad();
};
