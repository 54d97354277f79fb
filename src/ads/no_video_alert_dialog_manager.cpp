#include "ads/no_video_alert_dialog_manager.h"

#include "platform/core/engine.h"
#include "platform/ui/text.h"

std::string NoVideoAlertDialogManager::descriptionText;

void NoVideoAlertDialogManager::reflect(eng::Reflect<NoVideoAlertDialogManager>& r) {
    r.field("description", &NoVideoAlertDialogManager::description);
    r.op("okButtonClicked", &NoVideoAlertDialogManager::okButtonClicked);
}
TRACTOR_REGISTER(NoVideoAlertDialogManager);

// Only the dialog's own object goes: the root of its hierarchy may be a whole menu.
void NoVideoAlertDialogManager::okButtonClicked() { eng::destroy(&object()); }
