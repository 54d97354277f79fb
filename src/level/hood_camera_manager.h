// HoodCameraManager: on the player vehicle. While the follow camera is in its hood view the
// vehicle's body is hidden and the hood-view objects (the bonnet edge and the dashboard seen
// from the driver's seat) are shown; in every other view it is the other way round. The camera
// calls showHoodCamera / HideHoodCamera when it switches view.
#pragma once

#include <vector>

#include "platform/core/component.h"

namespace eng {
class FollowCamera;
class MeshRenderer;
}  // namespace eng

class HoodCameraManager : public eng::Component {
    TRACTOR_COMPONENT(HoodCameraManager)
public:
    /// The vehicle body's renderers (authored).
    std::vector<eng::MeshRenderer*> VehicleMain;
    /// Objects shown only in the hood view (authored).
    std::vector<eng::SceneObject*> hoodCameraEntities;

    void onEnable() override;
    void onFirstFrame() override;
    void onDisable() override;

    void showHoodCamera();
    void HideHoodCamera();

private:
    void joinCamera();
    bool started_ = false;
};
