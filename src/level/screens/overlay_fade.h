// OverlayFade: a HUD overlay or notice (the black image, the camera hint) that shows at its full
// opacity at once, stays for `holdTime`, fades out over `fadeTime` and then hides itself. Only
// the graphic on its own object fades; its children go with it when it hides. Showing it again
// while it fades starts it over, which is how the pick-up scene cuts to and from its inner
// camera. Game time drives it.
#pragma once

#include "platform/core/component.h"

namespace eng {
class Graphic;
}

class OverlayFade : public eng::Component {
    TRACTOR_COMPONENT(OverlayFade)
public:
    float holdTime = 0.3f;  ///< seconds fully covered
    float fadeTime = 0.6f;  ///< seconds of fading out

    void onEnable() override;
    void onDisable() override;
    void onFrame() override;

private:
    eng::Graphic* graphic() const;
    float elapsed_ = 0.0f;
    float alpha_ = -1.0f;  // authored opacity, kept while the fade changes it
};
