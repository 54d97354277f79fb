// EnviornmentSelectionMenu: the environment buttons. An unlocked environment loads its gameplay
// scene at once; a locked one opens the purchase pop-up, or the not-enough-gold pop-up. The
// purchase re-checks the lock and the balance when confirmed and closes its pop-up, so a second
// confirm cannot charge twice.
#pragma once

#include "platform/core/reflect.h"

class MainMenuManager;

class EnviornmentSelectionMenu : public eng::Component {
    TRACTOR_COMPONENT(EnviornmentSelectionMenu)
public:
    MainMenuManager* menuManger = nullptr;

    void SelectEnviornMent(int id);
    void UnlockEnviornment();
};
