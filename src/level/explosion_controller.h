// ExplosionController: an explodable prop (one per scene). Explode hides some parts, throws the
// others off with an explosion impulse and lets the effect play where it is.
#pragma once

#include <vector>

#include "platform/core/component.h"

class ExplosionController : public eng::Component {
    TRACTOR_COMPONENT(ExplosionController)
public:
    /// Parts hidden by the explosion.
    std::vector<eng::SceneObject*> partsToDeactive;
    /// Parts thrown off; each has a rigid body.
    std::vector<eng::SceneObject*> partsToExplode;
    /// The explosion effect.
    eng::SceneObject* particle = nullptr;

    void Explode();
};
