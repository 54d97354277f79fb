// LayerCullingScript: gives the camera on its object short drawing distances for two layers of
// small scenery, 100 m for layer 9 and 150 m for layer 14; the other layers keep the far plane.
#pragma once

#include "platform/core/component.h"

class LayerCullingScript : public eng::Component {
    TRACTOR_COMPONENT(LayerCullingScript)
public:
    static constexpr int kNearLayer = 9;
    static constexpr float kNearDistance = 100.0f;
    static constexpr int kMiddleLayer = 14;
    static constexpr float kMiddleDistance = 150.0f;

    void onFirstFrame() override;
};
