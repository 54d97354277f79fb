/*
 * Walks a figure from waypoint to waypoint while canISit is set. Each frame turns it toward the
 * current waypoint, moves it through the character controller and then tests the distance measured
 * before the move. counter selects the waypoint, and isComplete marks the final approach.
 */
#include "level/passengers_sitting.h"

#include <algorithm>

#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/physics/character_controller.h"
#include "platform/render/animator.h"

void PassengersSitting::reflect(eng::Reflect<PassengersSitting>& r) {
    r.field("canISit", &PassengersSitting::canISit)
        .field("anim", &PassengersSitting::anim)
        .field("cc", &PassengersSitting::cc)
        .field("tt", &PassengersSitting::tt)
        .field("offset", &PassengersSitting::offset)
        .field("counter", &PassengersSitting::counter)
        .field("distance", &PassengersSitting::distance)
        .field("isComplete", &PassengersSitting::isComplete);
}
TRACTOR_REGISTER(PassengersSitting);

void PassengersSitting::onFirstFrame() {
    cc = object().getInChildren<eng::CharacterController>();
    anim = object().getInChildren<eng::Animator>();
    isComplete = false;
    counter = 0;
}

void PassengersSitting::onFrame() {
    if (!canISit) return;
    // A figure without a waypoint to go to stays where it is.
    if (counter < 0 || counter >= static_cast<int>(tt.size()) || !tt[counter]) return;
    const float dt = eng::Time::deltaTime();
    if (anim) anim->SetBool("walk", true);

    offset = tt[counter]->position() - transform().position();
    // A near-zero offset has no direction to look along, so the rotation stays. The cap at 1 keeps
    // a long frame from turning past the target.
    if (glm::length(offset) > 1e-6f)
        transform().setRotation(
            glm::slerp(transform().rotation(), eng::lookRotation(offset), std::min(dt * 5.0f, 1.0f)));
    // Taken before the normalize below, which leaves only the direction in offset.
    distance = glm::dot(offset, offset);
    if (distance > 0.0f) offset = glm::normalize(offset);
    offset.y += dt * -20.0f;  // a pull toward the ground
    if (cc) cc->Move(offset * dt * 1.5f);

    // The last waypoint is handled in two stages on separate frames: under 0.5 it sets isComplete,
    // and the figure walks on until a later frame measures less than 0.1.
    if (distance < 0.5f && !isComplete) {
        if (counter == static_cast<int>(tt.size()) - 1)
            isComplete = true;
        else
            ++counter;
    } else if (distance < 0.1f && isComplete) {
        if (anim) {
            anim->SetTrigger("stop");
            anim->SetBool("walk", false);
        }
        canISit = false;
    }
}
