// Helper: the direction arrow. Every frame it turns (heading only) toward the guidance target
// of the checkpoint controller, and hides its mesh for good once it has come within
// DistanceToHide of a target. It goes away when the level is over, and comes back when a revive
// (or leaving the parking zone of the finish line) puts the level in play again. With no target
// at all (free drive) its look is hidden.
#pragma once

#include <vector>

#include "platform/core/component.h"

class Helper : public eng::Component {
    TRACTOR_COMPONENT(Helper)
public:
    /// Copied every frame from the controller's targetCheckPoint.
    eng::SceneObject* Target = nullptr;
    /// Distance, metres, at or under which the arrow's mesh is hidden.
    float DistanceToHide = 0.0f;
    bool Started = false;

    void onCreate() override;
    void onFrame() override;
    void onDestroy() override;

    /// Shows every arrow of the scene again (the level is in play again).
    static void showAll();

private:
    static std::vector<Helper*>& created();
};
