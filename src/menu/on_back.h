// OnBack: hides `back` when enabled and quits on the back key.
#pragma once

#include "platform/core/reflect.h"

class OnBack : public eng::Component {
    TRACTOR_COMPONENT(OnBack)
public:
    eng::SceneObject* back = nullptr;

    void onEnable() override;
    void onFrame() override;
};
