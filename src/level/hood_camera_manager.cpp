/*
 * Swaps the vehicle's body renderers for a set of hood-view objects as the follow camera enters
 * its hood view, and back as it leaves. The first frame sets the outside look and registers two
 * callbacks with the camera; disabling removes them and a later enable registers them again. The
 * show and hide methods are exact opposites over the same two lists and skip null entries.
 */
#include "level/hood_camera_manager.h"

#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/render/mesh_renderer.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/vehicle_controller.h"

void HoodCameraManager::reflect(eng::Reflect<HoodCameraManager>& r) {
    r.field("VehicleMain", &HoodCameraManager::VehicleMain)
        .field("hoodCameraEntities", &HoodCameraManager::hoodCameraEntities);
    r.op("showHoodCamera", &HoodCameraManager::showHoodCamera).op("HideHoodCamera", &HoodCameraManager::HideHoodCamera);
}
TRACTOR_REGISTER(HoodCameraManager);

void HoodCameraManager::onFirstFrame() {
    started_ = true;
    HideHoodCamera();
    joinCamera();
}

void HoodCameraManager::onEnable() {
    // The enable that precedes the first frame is left to onFirstFrame; joining here as well would
    // register the listener twice.
    if (started_) joinCamera();
}

// The callbacks capture this, so they must not stay with a camera once the component is disabled.
void HoodCameraManager::onDisable() { eng::FollowCamera::removeHoodListenerEverywhere(this); }

void HoodCameraManager::joinCamera() {
    eng::FollowCamera* camera = eng::FollowCamera::find();
    if (!camera) return;
    const eng::VehicleController* vehicle = object().getInParent<eng::VehicleController>();
    // Only the view of the camera that follows this vehicle matters; leaving the hood view
    // always shows the body again.
    camera->addHoodListener(
        this,
        [this, camera, vehicle] {
            // Tested at call time: a camera that follows another vehicle at that moment leaves
            // this body visible.
            if (camera->target == vehicle) showHoodCamera();
        },
        [this] { HideHoodCamera(); });
    // The camera may already be in the hood view on joining, with no switch to come that would
    // trigger the callback.
    if (camera->view() == eng::CameraView::Hood && camera->target == vehicle) showHoodCamera();
}

void HoodCameraManager::HideHoodCamera() {
    for (eng::MeshRenderer* r : VehicleMain)
        if (r) r->setEnabled(true);
    for (eng::SceneObject* o : hoodCameraEntities)
        if (o) o->setActive(false);
}

void HoodCameraManager::showHoodCamera() {
    for (eng::MeshRenderer* r : VehicleMain)
        if (r) r->setEnabled(false);
    for (eng::SceneObject* o : hoodCameraEntities)
        if (o) o->setActive(true);
}
