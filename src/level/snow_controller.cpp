/*
 * Each frame the particle object is moved over the camera and then turned to the camera's yaw; the
 * effect's own transform is the only state carried between frames. The position uses the rotation
 * left by the previous frame, so swapping the two steps would change where the effect sits during
 * a turn.
 */
#include "level/snow_controller.h"

#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"

void SnowController::reflect(eng::Reflect<SnowController>& r) {
    r.field("Camera", &SnowController::Camera)
        .field("RainFallParticleSystem", &SnowController::RainFallParticleSystem)
        .field("RainHeight", &SnowController::RainHeight)
        .field("RainForwardOffset", &SnowController::RainForwardOffset);
}
TRACTOR_REGISTER(SnowController);

void SnowController::onFrame() {
    if (!RainFallParticleSystem) return;
    const eng::Camera* cam = Camera ? Camera : eng::Camera::main();
    if (!cam) return;
    eng::Transform& effect = RainFallParticleSystem->transform;
    const eng::Transform& eye = cam->transform();
    // The offset goes along last frame's heading; the heading follows the camera afterwards.
    effect.setPosition(eye.position() + effect.rotation() * eng::vec3(0.0f, RainHeight, RainForwardOffset));
    // Only yaw is copied: a camera at pitch 20, yaw 90, roll 5 gives (0, 90, 0), which keeps
    // RainHeight a vertical distance.
    effect.setEulerAngles(eng::vec3(0.0f, eye.eulerAngles().y, 0.0f));
}
