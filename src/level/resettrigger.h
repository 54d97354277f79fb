// Resettrigger: a part of the player vehicle that shows the HUD's reset button when it touches
// ground or water (level modes only).
#pragma once

#include "platform/core/component.h"

class Resettrigger : public eng::Component {
    TRACTOR_COMPONENT(Resettrigger)
public:
    void onCollisionEnter(const eng::Collision& collision) override;
};
