// BgManager: plain panels drawn behind the banners, each the banner's size plus a margin, so a
// banner never sits over the game's own picture edge to edge. The adapter places them as it
// shows, loads and moves banners.
#pragma once

#include "platform/ads/ad_types.h"
#include "platform/core/reflect.h"

namespace eng {
class UIRect;
}

class BgManager : public eng::Component {
    TRACTOR_COMPONENT(BgManager)
public:
    static BgManager* instance;

    eng::UIRect* rectTransformTop = nullptr;
    eng::UIRect* rectTransformTopRight = nullptr;
    eng::UIRect* rectTransformBottomLeftNative = nullptr;
    /// Backdrop for a banner at the top left (the menu's banner place); optional.
    eng::UIRect* rectTransformTopLeft = nullptr;
    /// Backdrop for a banner at the bottom centre (where menus and levels keep room); optional.
    eng::UIRect* rectTransformBottom = nullptr;
    float initialAnchorPosTopX = 0.0f;
    float initialAnchorPosTopRightX = 0.0f;
    int widthMargin = 50;
    int heightMargin = 10;
    int widthMarginNative = 50;
    int heightMarginNative = 10;
    eng::ads::AdPosition currentPosition = eng::ads::AdPosition::Top;

    void onCreate() override;
    void onDestroy() override;

    /// Sizes in screen pixels.
    void SetPosition(float bannerWith, float bannerHeigt, eng::ads::AdPosition adPosition);
    void SetNativePosition(float bannerWith, float bannerHeigt, eng::ads::AdPosition adPosition);
    void HideBg();
    void HideNativeBg();
    void ShowBg();
    /// `size` density-independent units in pixels on this screen.
    int bannerSizeToPixels(int size);

private:
    void place(eng::UIRect* panel, float width, float height, float extraW, float extraH);
    eng::UIRect* panelAt(eng::ads::AdPosition p) const;
};
