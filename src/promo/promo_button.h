// PromoButton: an icon of one of the studio's games that opens its store page, then shows
// another game two seconds later. A wide picture asked for is drawn among the games that have
// one, or the icon stands in; an empty catalogue hides the picture.
#pragma once

#include <string>

#include "platform/core/reflect.h"

namespace eng {
class Button;
class Image;
}  // namespace eng

class PromoButton : public eng::Component {
    TRACTOR_COMPONENT(PromoButton)
public:
    eng::Image* myIconImage = nullptr;
    std::string bundleID;
    eng::Button* button = nullptr;
    int randomIndex = 0;
    bool RectangleIcon = false;
    int adId = -1;

    void onFirstFrame() override;
    void onEnable() override;
    void Setup();
    void OnButtonClick();
};
