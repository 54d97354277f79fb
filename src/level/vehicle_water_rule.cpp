/*
 * Creates the splash sound along with the component, then plays it and reports the loss when a
 * trigger tagged "Water" is entered.
 */
#include "level/vehicle_water_rule.h"

#include "level/level_outcome.h"
#include "platform/audio/audio_source.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/vehicle/vehicle_audio.h"

void VehicleWaterRule::reflect(eng::Reflect<VehicleWaterRule>&) {}
TRACTOR_REGISTER(VehicleWaterRule);

void VehicleWaterRule::onCreate() {
    splash_ = eng::VehicleAudio::create(object(), "SplashSound", "splash", false, 1.0f);
}

void VehicleWaterRule::onTriggerEnter(eng::SceneObject& other) {
    if (other.tag != "Water") return;
    // Without a live sound source the loss is still reported.
    if (splash_ && !splash_->destroyed()) splash_->play();
    LevelOutcome::lose(LossCause::Water);
}
