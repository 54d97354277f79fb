// CrossPromotion: a card of one of the studio's games (icon, wide picture, name, slogan,
// rating) with install and close buttons. While a card is up the banner is hidden; a card
// embedded in a panel as a custom native promotion leaves the banner alone and stays on close.
#pragma once

#include <string>

#include "platform/core/reflect.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

class CrossPromotion : public eng::Component {
    TRACTOR_COMPONENT(CrossPromotion)
public:
    eng::Image* myIconImage = nullptr;
    eng::Image* rectangleImage = nullptr;
    eng::Text* gameName = nullptr;
    eng::Text* punchLine = nullptr;
    eng::Text* rating = nullptr;
    std::string bundleID;
    int randomIndex = 0;
    bool isCustomNativePromo = false;

    void onEnable() override;
    void onDisable() override;
    void Setup();
    void OnInstallClick();
    void OnClose();
};
