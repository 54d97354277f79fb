// Loading: the loading pop-up's bar. It fills over 4 seconds of game time while the pop-up is
// open and keeps its fill when the pop-up is hidden, so a second showing in the same scene
// starts where the first stopped.
#pragma once

#include "platform/core/reflect.h"

namespace eng {
class Image;
}

class Loading : public eng::Component {
    TRACTOR_COMPONENT(Loading)
public:
    eng::Image* fillBar = nullptr;
    float value = 0.0f;

    void onPhysicsStep() override;
};
