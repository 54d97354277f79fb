// SnowController: keeps a precipitation effect (rain or snow) over the camera: RainHeight above
// it and RainForwardOffset along the effect's own heading (negative: behind, so the drops the
// camera drives into are already falling), upright whatever the camera's pitch and roll. The
// particles live in world space, so moving the emitter never drags the falling drops.
#pragma once

#include "platform/core/component.h"

namespace eng {
class Camera;
}

class SnowController : public eng::Component {
    TRACTOR_COMPONENT(SnowController)
public:
    /// The camera followed; when empty, the scene's main camera (so a weather template needs
    /// no reference into the scene it is placed in).
    eng::Camera* Camera = nullptr;
    /// The precipitation effect; nothing happens while it is empty.
    eng::SceneObject* RainFallParticleSystem = nullptr;
    /// Height above the camera, metres.
    float RainHeight = 25.0f;
    /// Offset along the effect's own forward axis, metres.
    float RainForwardOffset = -7.0f;

    void onFrame() override;
};
