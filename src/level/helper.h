// Helper: the direction arrow. Every frame it turns (heading only) toward the guidance target
// of the checkpoint controller, and hides its mesh for good once it has come within
// DistanceToHide of a target. It goes away when the level is over.
#pragma once

#include "platform/core/component.h"

class Helper : public eng::Component {
    TRACTOR_COMPONENT(Helper)
public:
    /// Copied every frame from the controller's targetCheckPoint.
    eng::SceneObject* Target = nullptr;
    /// Distance, metres, at or under which the arrow's mesh is hidden.
    float DistanceToHide = 0.0f;
    bool Started = false;

    void onFrame() override;
};
