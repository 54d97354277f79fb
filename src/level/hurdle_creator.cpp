#include "level/hurdle_creator.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

void HurdleCreator::reflect(eng::Reflect<HurdleCreator>& r) { r.field("eneyVehicle", &HurdleCreator::eneyVehicle); }
TRACTOR_REGISTER(HurdleCreator);

void HurdleCreator::onFirstFrame() {
    if (!eneyVehicle) {
        eng::logWarning("HurdleCreator on '" + object().path() + "': no obstacle template; nothing is created");
        return;
    }
    created_ = eng::instantiate(*eneyVehicle.root, transform().position(), transform().rotation());
}
