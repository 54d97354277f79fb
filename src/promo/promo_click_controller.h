// PromoClickController: the house-ad picture of one promoted game the player has not clicked
// yet. A click marks it in the promo file, opens its store page and shows another.
#pragma once

#include <vector>

#include "platform/core/reflect.h"
#include "platform/ui/sprite.h"
#include "promo/promo_data_serializeable_script.h"

namespace eng {
class Image;
}

class PromoClickController : public eng::Component {
    TRACTOR_COMPONENT(PromoClickController)
public:
    /// Entry n - 1 is the picture of promo Id n.
    std::vector<eng::Sprite> promoSpriteList;
    PromoDataSerializeableScript promo;
    eng::Image* promoImage = nullptr;

    void onEnable() override;
    void refreshPromoData();
    void PromoteGame();
};
