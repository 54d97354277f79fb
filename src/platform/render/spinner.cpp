/*
 * Multiplies the object's local rotation each frame by a small yaw, scaled by frame time so the
 * speed does not follow the frame rate.
 */
#include "platform/render/spinner.h"

#include "platform/core/scene_object.h"
#include "platform/core/time.h"

namespace eng {

void Spinner::reflect(Reflect<Spinner>& r) { r.field("degreesPerSecond", &Spinner::degreesPerSecond); }
TRACTOR_REGISTER(Spinner);

void Spinner::onFrame() {
    const float step = degreesPerSecond * Time::deltaTime();
    // Multiplied on the right, so the yaw is about the object's own axis.
    transform().setLocalRotation(transform().localRotation() * fromEuler(0.0f, step, 0.0f));
}

}  // namespace eng
