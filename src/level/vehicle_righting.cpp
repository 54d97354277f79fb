/*
 * Measures how long the player vehicle stays tipped in free mode and shows or hides the button
 * from that time. onPhysicsStep() runs the tippedFor_ counter, onFrame() polls the key, and
 * RightVehicle() changes the pose and zeroes the counter so that the button disappears at once.
 */
#include "level/vehicle_righting.h"

#include <cmath>

#include "level/vehicle_scene_manager.h"
#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/trailer.h"
#include "state/m_constants.h"

void VehicleRighting::reflect(eng::Reflect<VehicleRighting>& r) {
    r.field("button", &VehicleRighting::button)
        .field("tipAngle", &VehicleRighting::tipAngle)
        .field("tippedSeconds", &VehicleRighting::tippedSeconds)
        .field("lift", &VehicleRighting::lift);
    r.op("RightVehicle", &VehicleRighting::RightVehicle);
}
TRACTOR_REGISTER(VehicleRighting);

namespace {
eng::SceneObject* player() {
    return VehicleSceneManager::instance ? VehicleSceneManager::instance->newVehicle : nullptr;
}
bool freeDrive() { return MConstants::CurrentGameMode == MConstants::GAME_MODES::FREE; }
}  // namespace

void VehicleRighting::onFirstFrame() {
    if (button) button->setActive(false);
}

bool VehicleRighting::tipped() const {
    const eng::SceneObject* v = player();
    // The y part of the up axis is the cosine of the tilt. With tipAngle 50 the bound is about
    // 0.643, so a tilt of 60 degrees (0.5) counts and one of 40 (0.766) does not.
    return v && v->transform.up().y < std::cos(glm::radians(tipAngle));
}

void VehicleRighting::onPhysicsStep() {
    // A single step upright or outside free mode zeroes the count, so the seconds must be
    // consecutive.
    tippedFor_ = freeDrive() && tipped() ? tippedFor_ + eng::Time::deltaTime() : 0.0f;
    if (button) {
        const bool show = tippedFor_ >= tippedSeconds;
        if (button->activeSelf() != show) button->setActive(show);
    }
}

void VehicleRighting::onFrame() {
    // The key has no tilt condition: in free mode it works at any time.
    if (freeDrive() && eng::engine().input.keyDown(eng::Key::R)) RightVehicle();
}

void VehicleRighting::RightVehicle() {
    eng::SceneObject* v = player();
    if (!v) return;
    // Keep the heading the vehicle had (along its forward axis, or its up axis when it points
    // straight up or down).
    eng::vec3 fwd = v->transform.forward();
    fwd.y = 0.0f;
    // A flattened length under 0.2 means the nose is within about 11.5 degrees of vertical; the up
    // axis is then nearly level and gives a steadier heading.
    if (glm::length(fwd) < 0.2f) fwd = eng::vec3(v->transform.up().x, 0.0f, v->transform.up().z);
    const eng::quat heading = glm::length(fwd) > 1e-3f ? eng::lookRotation(glm::normalize(fwd)) : eng::kIdentity;
    // Cleared so that the motion of the roll-over does not carry on in the new pose.
    if (eng::Rigidbody* body = v->get<eng::Rigidbody>()) {
        body->setVelocity(eng::vec3(0.0f));
        body->setAngularVelocity(eng::vec3(0.0f));
    }
    v->transform.setPositionAndRotation(v->transform.position() + eng::vec3(0.0f, lift, 0.0f), heading);
    if (eng::Trailer* trailer = v->getInChildren<eng::Trailer>()) {
        trailer->transform().setLocalRotation(eng::kIdentity);
        if (eng::Rigidbody* tb = trailer->body()) {
            tb->setVelocity(eng::vec3(0.0f));
            tb->setAngularVelocity(eng::vec3(0.0f));
        }
    }
    tippedFor_ = 0.0f;
    if (button) button->setActive(false);
}
