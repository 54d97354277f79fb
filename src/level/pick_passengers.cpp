/*
 * Runs the pick-up as a short timed sequence. The trigger callbacks raise or reset the radial's
 * fill, and that fill is itself the progress that onFrame tests. When it is full, onFrame freezes
 * the vehicle, swaps the cameras and schedules Method for one second later; Method removes the
 * waiting goods and schedules BackOnTrack, which shows the load, undoes the freeze and sets
 * isPassengerPicked. Without a radial image the progress cannot complete.
 */
#include "level/pick_passengers.h"

#include <algorithm>

#include "level/goods_behaviour_controller.h"
#include "level/hud_menu_manager.h"
#include "level/passengers_sitting.h"
#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/image.h"
#include "platform/vehicle/vehicle_controller.h"
#include "state/m_constants.h"

void PickPassengers::reflect(eng::Reflect<PickPassengers>& r) {
    r.field("pickRadial", &PickPassengers::pickRadial)
        .field("passenger", &PickPassengers::passenger)
        .field("hidePassengar", &PickPassengers::hidePassengar)
        .field("check", &PickPassengers::check)
        .field("checkForPassengerSit", &PickPassengers::checkForPassengerSit)
        .field("mainCam", &PickPassengers::mainCam)
        .field("player", &PickPassengers::player)
        .field("innerCam", &PickPassengers::innerCam)
        .field("isReady", &PickPassengers::isReady)
        .field("GoodsToPick", &PickPassengers::GoodsToPick)
        .field("fillTime", &PickPassengers::fillTime);
    // The invoke calls below use these same strings, so renaming one of the two steps means
    // changing both places.
    r.op("Method", &PickPassengers::Method).op("BackOnTrack", &PickPassengers::BackOnTrack);
}
TRACTOR_REGISTER(PickPassengers);

namespace {
/// Position frozen on x and z, rotation frozen about x.
constexpr int kPickUpConstraints = eng::rigidbody_constraints::kFreezePositionX |
                                   eng::rigidbody_constraints::kFreezePositionZ |
                                   eng::rigidbody_constraints::kFreezeRotationX;
// Pins the combined bits, so a change to the flag values in the platform header stops the build.
static_assert(kPickUpConstraints == 26);
}  // namespace

void PickPassengers::onFirstFrame() {
    MConstants::isPassengerPicked = false;
    findPlayerAndCamera();
    HudMenuManager* hud = HudMenuManager::instance;
    if (hud && hud->pickProgress) pickRadial = hud->pickProgress->getInChildren<eng::Image>(true);
    check = false;
    checkForPassengerSit = false;
    setInnerCamera(false);
    if (hidePassengar)
        for (PassengersSitting* p : passenger)
            if (p) p->object().setActive(false);
}

// Fills in only what is still null, so authored references win. onFrame calls it again while the
// vehicle is in the zone, which covers a player or camera that was not there on the first frame.
void PickPassengers::findPlayerAndCamera() {
    if (!player) player = eng::findWithTag("PlayerMain");
    if (!mainCam)
        if (eng::SceneObject* cam = eng::findWithTag("MainCamera")) mainCam = cam->get<eng::Camera>();
}

void PickPassengers::setInnerCamera(bool on) {
    if (!innerCam) return;
    if (auto* cam = innerCam->getInChildren<eng::Camera>(true)) cam->setEnabled(on);
}

void PickPassengers::setPickRadialShown(bool on) {
    if (pickRadial) pickRadial->object().setActive(on);
}

void PickPassengers::onTriggerEnter(eng::SceneObject& other) {
    if (other.tag != "PlayerCollider") return;
    isReady = true;
    // Each entry starts from 0, so progress from an earlier visit does not count.
    if (pickRadial) pickRadial->setFillAmount(0.0f);
    setPickRadialShown(true);
    if (HudMenuManager::instance && HudMenuManager::instance->pickProgress)
        HudMenuManager::instance->pickProgress->setActive(true);
}

// With fillTime 2 and a step of 0.02 s each call adds 0.01, so about 100 steps fill the image. The
// lower bound of 0.02 keeps a zero or negative fillTime from dividing by zero or running
// backwards.
void PickPassengers::onTriggerStay(eng::SceneObject& other) {
    if (other.tag != "PlayerCollider") return;
    isReady = true;
    setPickRadialShown(true);
    // One addition per stay callback, i.e. per physics step: full after fillTime seconds.
    if (pickRadial)
        pickRadial->setFillAmount(pickRadial->fillAmount() + eng::Time::deltaTime() / std::max(fillTime, 0.02f));
}

// Clearing isReady also stops onFrame from testing the fill, so leaving early cancels the pick-up.
void PickPassengers::onTriggerExit(eng::SceneObject& other) {
    if (other.tag != "PlayerCollider") return;
    isReady = false;
    setPickRadialShown(false);
    if (pickRadial) pickRadial->setFillAmount(0.0f);
}

void PickPassengers::onFrame() {
    if (!isReady) return;
    findPlayerAndCamera();
    // The threshold sits just under 1 because the fill is a sum of many small float steps that may
    // not land on 1 exactly. check lets this block run a single time.
    if (pickRadial && pickRadial->fillAmount() > 0.99f && !check) {
        if (auto* zone = object().get<eng::Collider>()) zone->setEnabled(false);
        if (auto* marker = object().get<eng::MeshRenderer>()) marker->setEnabled(false);
        setPickRadialShown(false);
        if (player) {
            if (auto* vehicle = player->get<eng::VehicleController>()) vehicle->canControl = false;
            if (auto* body = player->get<eng::Rigidbody>()) {
                // Kinematic keeps forces from moving the vehicle during the scene, and canControl
                // takes the player's input away; BackOnTrack has to reverse both.
                body->setKinematic(true);
                body->setConstraints(kPickUpConstraints);
            }
        }
        if (HudMenuManager::instance && HudMenuManager::instance->blackImage)
            HudMenuManager::instance->blackImage->setActive(true);
        if (mainCam) mainCam->setEnabled(false);
        setInnerCamera(true);
        check = true;
        checkForPassengerSit = true;
    }
    if (checkForPassengerSit) {
        invoke("Method", 1.0f);
        // Cleared at once, since onFrame may run many times during the second before Method and
        // would schedule it again.
        checkForPassengerSit = false;
    }
}

void PickPassengers::Method() {
    if (HudMenuManager::instance && HudMenuManager::instance->blackImage) {
        // Off and on again: the overlay starts over.
        HudMenuManager::instance->blackImage->setActive(false);
        HudMenuManager::instance->blackImage->setActive(true);
    }
    invoke("BackOnTrack", 0.0f);
    if (GoodsToPick) GoodsToPick->setActive(false);
}

// The load is shown before the main camera returns, so the player's view comes back to a loaded
// trolley.
void PickPassengers::BackOnTrack() {
    if (player)
        if (auto* goods = player->getInChildren<GoodsBehaviourController>()) goods->ShowGoods();
    if (mainCam) mainCam->setEnabled(true);
    setInnerCamera(false);
    if (player) {
        if (auto* vehicle = player->get<eng::VehicleController>()) vehicle->canControl = true;
        if (auto* body = player->get<eng::Rigidbody>()) {
            body->setKinematic(false);
            // Leaves the body with no constraints at all, whatever it had before the pick-up.
            body->setConstraints(eng::rigidbody_constraints::kNone);
        }
    }
    // Set last, once the load is on and the vehicle can drive again.
    MConstants::isPassengerPicked = true;
}
