#include "level/crate_controller.h"

#include <algorithm>

#include "level/hud_menu_manager.h"
#include "level/vehicle_scene_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/vehicle_audio.h"

void CrateController::reflect(eng::Reflect<CrateController>&) {}
TRACTOR_REGISTER(CrateController);

void CrateController::onFirstFrame() {
    // From now on only physics carries the crate on the trolley.
    transform().setParent(nullptr, true);
    object().tag = "Goods";
    body_ = object().get<eng::Rigidbody>();
    if (VehicleSceneManager::instance && body_) VehicleSceneManager::instance->goodsList.push_back(body_);
    splash_ = eng::VehicleAudio::create(object(), "SplashSound", "splash", false, 0.7f);
}

void CrateController::onCollisionEnter(const eng::Collision& collision) {
    if (collision.other && (collision.other->tag == "Land" || collision.other->tag == "Water")) fallen_ = true;
    if (collision.other && collision.other->tag == "Water" && splash_ && !splash_->destroyed() && !splash_->isPlaying())
        splash_->play();
    HudMenuManager* hud = HudMenuManager::instance;
    // After a revive crates may fall; after the finish the vehicle's freeze may throw them.
    if (!hud || hud->revive || hud->finishReached || !collision.other) return;
    if (collision.other->tag == "Land" || collision.other->tag == "Water") hud->CrateFell(transform().position());
}

void CrateController::onDestroy() {
    // The manager must never hold a crate that is gone.
    if (!VehicleSceneManager::instance || !body_) return;
    auto& list = VehicleSceneManager::instance->goodsList;
    list.erase(std::remove(list.begin(), list.end(), body_), list.end());
}
