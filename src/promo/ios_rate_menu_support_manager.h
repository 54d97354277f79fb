// IOSRateMenuSupportManager: holds the game still behind a modal rate dialog: time stands while
// its object exists, and its OK button lets the game go on and removes the dialog.
#pragma once

#include "platform/core/component.h"

class IOSRateMenuSupportManager : public eng::Component {
    TRACTOR_COMPONENT(IOSRateMenuSupportManager)
public:
    void onFirstFrame() override;
    void onFrame() override;
    void okButtonCLicked();

private:
    // Set by OK: the dialog is gone at the end of the frame, and this frame's step must not stop
    // time again after OK let it go (the game would stay frozen).
    bool released_ = false;
};
