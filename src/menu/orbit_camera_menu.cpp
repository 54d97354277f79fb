/*
 * Orbits the camera around a target by keeping yaw and pitch as running angles, each with its own
 * velocity. onFrame handles the keys and feeds automatic rotation into the yaw velocity;
 * afterFrame adds the drag, advances and limits the angles, places the camera and then damps both
 * velocities. Drag and automatic rotation share the yaw velocity, so they add up and fade
 * together.
 */
#include "menu/orbit_camera_menu.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

void OrbitCameraMenu::reflect(eng::Reflect<OrbitCameraMenu>& r) {
    using O = OrbitCameraMenu;
    r.field("target", &O::target)
        .field("autoRotateOn", &O::autoRotateOn)
        .field("autoRotateReverse", &O::autoRotateReverse)
        .field("autoRotateSpeed", &O::autoRotateSpeed)
        .field("originalAutoRotateSpeed", &O::originalAutoRotateSpeed)
        .field("autoRotateSpeedFast", &O::autoRotateSpeedFast)
        .field("autoRotateValue", &O::autoRotateValue)
        .field("distance", &O::distance)
        .field("distanceMin", &O::distanceMin)
        .field("distanceMax", &O::distanceMax)
        .field("speed", &O::speed)
        .field("xSpeed", &O::xSpeed)
        .field("ySpeed", &O::ySpeed)
        .field("yMinLimit", &O::yMinLimit)
        .field("yMaxLimit", &O::yMaxLimit)
        .field("smoothTime", &O::smoothTime)
        .field("autoTimer", &O::autoTimer)
        .field("rotationYAxis", &O::rotationYAxis)
        .field("rotationXAxis", &O::rotationXAxis)
        .field("velocityX", &O::velocityX)
        .field("velocityY", &O::velocityY)
        .field("faster", &O::faster)
        .field("rkeyActive", &O::rkeyActive)
        .field("collision", &O::collision);
}
TRACTOR_REGISTER(OrbitCameraMenu);

void OrbitCameraMenu::onFirstFrame() {
    rkeyActive = autoRotateOn;
    autoRotateValue = 1.0f;
    const eng::vec3 e = transform().eulerAngles();
    rotationYAxis = e.y;
    // Euler angles come in [0, 360): a camera pitched a little upwards (350) would otherwise be
    // clamped to the lower limit and start looking steeply down.
    rotationXAxis = e.x > 180.0f ? e.x - 360.0f : e.x;
    // Taken before left shift can overwrite the speed; releasing shift restores this value, so a
    // speed set later is lost then.
    originalAutoRotateSpeed = autoRotateSpeed;
    // The flag is added to the body's existing constraints, so physics cannot turn the camera
    // while its other constraints stay in force.
    if (eng::Rigidbody* body = object().get<eng::Rigidbody>())
        body->setConstraints(body->constraints() | eng::rigidbody_constraints::kFreezeRotation);
}

void OrbitCameraMenu::onFrame() {
    const eng::Input& in = eng::engine().input;
    // Damping balances this gain: at a steady frame rate, speed 1 and smoothTime 2 settle at 1 / 2
    // = 0.5 degrees per frame.
    if (autoRotateOn) velocityX += autoRotateSpeed * autoRotateValue * eng::Time::deltaTime();
    if (in.keyUp(eng::Key::R)) {
        autoRotateOn = !autoRotateOn;
        rkeyActive = autoRotateOn;
    }
    // Shift starts the orbit even when R has it off; rkeyActive keeps the R state, so the release
    // knows whether to stop it again.
    if (in.keyDown(eng::Key::LeftShift) && !faster) {
        faster = true;
        autoRotateOn = true;
        autoRotateSpeed = autoRotateSpeedFast;
    }
    if (in.keyUp(eng::Key::LeftShift) && faster) {
        faster = false;
        autoRotateSpeed = originalAutoRotateSpeed;
        if (!rkeyActive) autoRotateOn = false;
    }
    autoRotateValue = autoRotateReverse ? -1.0f : 1.0f;
}

void OrbitCameraMenu::afterFrame() {
    if (!target) {
        eng::logWarning("Orbit Camera - No Target Set");
        return;
    }
    const eng::Input& in = eng::engine().input;
    if (in.touchCount() > 0) {
        const eng::vec2 d = in.touches()[0].delta;
        // Screen y grows downwards here; the drag is taken y-up, so dragging down looks down.
        velocityX += speed * xSpeed * d.x * 0.02f;
        velocityY += ySpeed * -d.y * 0.02f;
    }
    rotationYAxis += velocityX;
    rotationXAxis -= velocityY;
    if (rotationXAxis < -360.0f) rotationXAxis += 360.0f;
    if (rotationXAxis > 360.0f) rotationXAxis -= 360.0f;
    // std::clamp needs its upper bound to be no lower than its lower one, hence the max: limits of
    // 30 and 10 would pin the pitch at 30.
    rotationXAxis = std::clamp(rotationXAxis, yMinLimit, std::max(yMinLimit, yMaxLimit));

    const eng::quat rotation = eng::fromEuler(rotationXAxis, rotationYAxis, 0.0f);
    // A wheel value of 0.1 moves the camera 0.5 closer, from 1.5 to the default minimum of 1.0.
    distance =
        std::clamp(distance - 5.0f * in.axis("Mouse ScrollWheel"), distanceMin, std::max(distanceMin, distanceMax));

    const eng::vec3 targetPos = target->position();
    if (collision) {
        const eng::vec3 toCamera = transform().position() - targetPos;
        const float length = glm::length(toCamera);
        eng::RaycastHit hit;
        if (length > 1e-4f && eng::PhysicsWorld::of(*this).raycast(targetPos, toCamera / length, length, hit))
            distance -= hit.distance;
    }
    // The offset runs backwards along the rotated z axis, so the same rotation that places the
    // camera also keeps the target on its view axis.
    transform().setPositionAndRotation(targetPos + rotation * eng::vec3(0.0f, 0.0f, -distance), rotation);

    // Damping comes after the placement, so this frame moved by the full velocity. A frame of 0.02
    // s with smoothTime 2 removes 4 percent.
    const float t = eng::Time::deltaTime() * smoothTime;
    velocityX = eng::lerp(velocityX, 0.0f, t);
    velocityY = eng::lerp(velocityY, 0.0f, t);
}
