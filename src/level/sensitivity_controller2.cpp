#include "level/sensitivity_controller2.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/ui/slider.h"
#include "platform/vehicle/driving_controls.h"
#include "state/player_data_controller.h"

void SensitivityController2::reflect(eng::Reflect<SensitivityController2>& r) {
    r.field("slr", &SensitivityController2::slr);
    r.op("OnValueChanged", &SensitivityController2::OnValueChanged);
}
TRACTOR_REGISTER(SensitivityController2);

void SensitivityController2::onEnable() {
    if (!slr) {
        eng::logWarning("SensitivityController2 on '" + object().path() + "' has no slider");
        return;
    }
    // Showing the saved value is not a change by the player: nothing is stored. A saved 0 (or
    // less) is a record that never chose one (the slider cannot store it): it shows the middle,
    // which steers as authored.
    if (!PlayerDataController::Instance) return;
    const float saved = PlayerDataController::Instance->playerData.SensitivityValue;
    slr->setValueWithoutNotify(saved > 0.0f ? saved : kNeutral);
}

void SensitivityController2::OnValueChanged() {
    if (!slr) return;
    PlayerDataController* store = PlayerDataController::Instance;
    if (slr->value() <= 0.0f) {
        slr->setValueWithoutNotify(kMinimum);
    } else if (store) {
        store->playerData.SensitivityValue = slr->value();
    }
    if (!store) return;
    store->Save();
    if (eng::DrivingControls::instance) applySaved(*eng::DrivingControls::instance);
}

float SensitivityController2::steeringFactor(float sensitivityValue) {
    if (sensitivityValue <= 0.0f) return 1.0f;
    return std::clamp(sensitivityValue / kNeutral, 0.25f, 2.0f);
}

void SensitivityController2::applySaved(eng::DrivingControls& controls) {
    if (PlayerDataController::Instance)
        controls.sensitivity = steeringFactor(PlayerDataController::Instance->playerData.SensitivityValue);
}
