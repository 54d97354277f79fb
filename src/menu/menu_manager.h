// MenuManager: gives a screen a back key that quits, and two buttons that load the race tracks.
#pragma once

#include "platform/core/reflect.h"

class MenuManager : public eng::Component {
    TRACTOR_COMPONENT(MenuManager)
public:
    void onFrame() override;
    void playCarScene();
    void playBikeScene();
};
