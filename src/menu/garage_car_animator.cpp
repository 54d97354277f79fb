/*
 * Slides the model from an offset to its display position over `duration` seconds, after play has
 * reset the clock.
 */
#include "menu/garage_car_animator.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

void GarageCarAnimator::reflect(eng::Reflect<GarageCarAnimator>& r) {
    r.field("displayPosition", &GarageCarAnimator::displayPosition)
        .field("startOffset", &GarageCarAnimator::startOffset)
        .field("duration", &GarageCarAnimator::duration);
    r.op("play", &GarageCarAnimator::play);
}
TRACTOR_REGISTER(GarageCarAnimator);

void GarageCarAnimator::play() {
    t_ = 0.0f;
    transform().setPosition(displayPosition + startOffset);
}

void GarageCarAnimator::onFrame() {
    if (t_ >= duration) return;
    t_ += eng::engine().deltaTime;
    const float u = t_ >= duration ? 1.0f : t_ / duration;
    // Cubic ease-out: at half the duration u is 0.5 and eased is 0.875, so an offset of -9 has
    // shrunk to -1.125.
    const float eased = 1.0f - (1.0f - u) * (1.0f - u) * (1.0f - u);
    transform().setPosition(displayPosition + startOffset * (1.0f - eased));
}
