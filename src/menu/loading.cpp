/*
 * Adds a quarter of the bar per second in the physics step, up to 1: a step of 0.02 s adds 0.005.
 */
#include "menu/loading.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/ui/image.h"

void Loading::reflect(eng::Reflect<Loading>& r) {
    r.field("fillBar", &Loading::fillBar).field("value", &Loading::value);
}
TRACTOR_REGISTER(Loading);

void Loading::onPhysicsStep() {
    value = std::min(value + eng::engine().deltaTime * 0.25f, 1.0f);
    if (fillBar) fillBar->setFillAmount(value);
}
