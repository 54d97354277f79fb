#include "level/check_point_controller.h"

#include "platform/audio/audio_source.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"

CheckPointController* CheckPointController::instance = nullptr;

void CheckPointController::reflect(eng::Reflect<CheckPointController>& r) {
    r.field("targetCheckPoint", &CheckPointController::targetCheckPoint)
        .field("pickAudioSource", &CheckPointController::pickAudioSource)
        .field("resetPoint", &CheckPointController::resetPoint);
    r.op("setResetPoint", &CheckPointController::setResetPoint)
        .op("PlayPickSound", &CheckPointController::PlayPickSound);
}
TRACTOR_REGISTER(CheckPointController)

void CheckPointController::onCreate() { instance = this; }

void CheckPointController::onDestroy() {
    if (instance == this) instance = nullptr;
}

void CheckPointController::setResetPoint(eng::SceneObject* go) { resetPoint = go; }

void CheckPointController::PlayPickSound() {
    if (pickAudioSource) pickAudioSource->play();
}
