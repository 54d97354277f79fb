// NoVideoAlertDialogManager: the "no video right now" dialog. Its OK button closes the dialog
// itself; the menu it was opened over stays.
#pragma once

#include <string>

#include "platform/core/reflect.h"

namespace eng {
class Text;
}

class NoVideoAlertDialogManager : public eng::Component {
    TRACTOR_COMPONENT(NoVideoAlertDialogManager)
public:
    static std::string descriptionText;
    eng::Text* description = nullptr;

    void okButtonClicked();
};
