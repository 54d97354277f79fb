// StartHider: an object removed once the player has driven through it.
#pragma once

#include "platform/core/component.h"

class StartHider : public eng::Component {
    TRACTOR_COMPONENT(StartHider)
public:
    void onTriggerEnter(eng::SceneObject& other) override;
};
