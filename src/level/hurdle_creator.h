// HurdleCreator: a spawn point that creates one obstacle from its template when the level
// starts, at the point's position and rotation.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

class HurdleCreator : public eng::Component {
    TRACTOR_COMPONENT(HurdleCreator)
public:
    /// The obstacle's template (authored).
    eng::Template eneyVehicle;

    void onFirstFrame() override;

    /// The obstacle created, or none.
    eng::SceneObject* created() const { return created_; }

private:
    eng::SceneObject* created_ = nullptr;
};
