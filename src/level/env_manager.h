// EnvManager: places an environment's scenery (trees, rocks, buildings) from a template when
// its object is enabled, at the template's own position and rotation. The scenery is made once:
// enabling the object again keeps the copy it made. The copy hangs under this object with its
// world pose unchanged, so switching a look off switches its scenery off with it.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

class EnvManager : public eng::Component {
    TRACTOR_COMPONENT(EnvManager)
public:
    /// The scenery template.
    eng::Template Offroad_City_Env_Final_Env;

    /// The scenery made by the first enabling, or none yet (valid while it is a child).
    eng::SceneObject* scenery() const { return scenery_; }

    void onEnable() override;

private:
    eng::SceneObject* scenery_ = nullptr;
};
