#include "level/vehicle_scene_manager.h"

#include <algorithm>
#include <string>

#include "ads/ads_manager.h"
#include "level/check_point_controller.h"
#include "level/goods_behaviour_controller.h"
#include "level/hud_menu_manager.h"
#include "level/level.h"
#include "level/level_outcome.h"
#include "level/levels_manager.h"
#include "level/sensitivity_controller2.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/reflect.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/ui_binding.h"
#include "platform/vehicle/driving_controls.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/follow_target.h"
#include "platform/vehicle/minimap.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/vehicle_controller.h"
#include "state/m_constants.h"
#include "state/progress_records.h"

VehicleSceneManager* VehicleSceneManager::instance = nullptr;

void VehicleSceneManager::reflect(eng::Reflect<VehicleSceneManager>& r) {
    r.field("selectableVehicles", &VehicleSceneManager::selectableVehicles)
        .field("selectedCarIndex", &VehicleSceneManager::selectedCarIndex)
        .field("selectedBehaviorIndex", &VehicleSceneManager::selectedBehaviorIndex)
        .field("lastPosition", &VehicleSceneManager::lastPosition)
        .field("freeModeStart", &VehicleSceneManager::freeModeStart)
        .field("PlayerFollower", &VehicleSceneManager::PlayerFollower)
        .field("PauseMenu", &VehicleSceneManager::PauseMenu)
        .field("countAd", &VehicleSceneManager::countAd)
        .field("minimap", &VehicleSceneManager::minimap)
        .field("playerPosition", &VehicleSceneManager::playerPosition)
        .field("goodsList", &VehicleSceneManager::goodsList)
        .field("newVehicle", &VehicleSceneManager::newVehicle)
        .field("resetBg", &VehicleSceneManager::resetBg);
    r.op("Spawn", &VehicleSceneManager::Spawn)
        .op("ResetCar", &VehicleSceneManager::ResetCar)
        .op("isReset", &VehicleSceneManager::isReset)
        .op("PauseGame", &VehicleSceneManager::PauseGame);
}
TRACTOR_REGISTER(VehicleSceneManager);

void VehicleSceneManager::onCreate() {
    instance = this;
    // The list is a reflected field, so it could arrive filled; it must start empty because
    // ResetCar() destroys whatever it holds.
    goodsList.clear();
}

void VehicleSceneManager::onDestroy() {
    if (instance == this) instance = nullptr;
}

void VehicleSceneManager::onFirstFrame() {
    if (PlayerDataSerializeable* p = progress::data()) selectedCarIndex = progress::drivableVehicle(*p) - 1;
    eng::VehicleController::handlingPreset = eng::HandlingPreset::Simulator;
    Spawn();
    if (eng::DrivingControls::instance) SensitivityController2::applySaved(*eng::DrivingControls::instance);
    if (AdsManager::instance) {
        AdsManager::instance->RequestInterstitial();
        AdsManager::instance->RequestBanner();
    }
}

void VehicleSceneManager::Spawn() {
    eng::vec3 p(0.0f);
    eng::quat q = eng::kIdentity;
    Level* level = LevelsManager::levelInPlay();
    if (level && level->LastKnownPosition) {
        p = level->LastKnownPosition->transform.position();
        q = level->LastKnownPosition->transform.rotation();
        level->LastKnownPosition->setActive(false);
    }
    if (MConstants::CurrentGameMode == MConstants::GAME_MODES::FREE) {
        if (LevelsManager* m = LevelsManager::instance) {
            const int r = eng::Random::range(0, static_cast<int>(m->Levels.size()));
            const PlayerDataSerializeable* data = progress::data();
            const bool farmRoads = freeModeStart && data && data->CurrentEnvironment == 3;
            if (farmRoads) {
                p = freeModeStart->transform.position();
                q = freeModeStart->transform.rotation();
            } else if (r < static_cast<int>(m->Levels.size()) && m->Levels[r] && m->Levels[r]->LastKnownPosition) {
                p = m->Levels[r]->LastKnownPosition->transform.position();
                q = m->Levels[r]->LastKnownPosition->transform.rotation();
            }
            if (m->coins) m->coins->setActive(true);
        }
    } else if (CheckPointController::instance && level) {
        // A reset before the first checkpoint returns the vehicle to the start.
        CheckPointController::instance->resetPoint = level->LastKnownPosition;
    }
    eng::FollowCamera* camera = eng::FollowCamera::find();
    if (p == eng::vec3(0.0f) && camera) {
        p = camera->transform().position();
        q = camera->transform().rotation();
    }

    if (selectedCarIndex < 0 || selectedCarIndex >= static_cast<int>(selectableVehicles.size()) ||
        !selectableVehicles[selectedCarIndex]) {
        eng::logWarning("VehicleSceneManager: no vehicle template for vehicle number " +
                        std::to_string(selectedCarIndex + 1) + "; spawning the first one");
        selectedCarIndex = 0;
        if (selectableVehicles.empty() || !selectableVehicles[0]) {
            eng::logError("VehicleSceneManager: the scene has no vehicle templates");
            return;
        }
    }

    // Only the heading of the marker counts: its x and z rotation components are dropped.
    // The transform holds unit rotations, so the heading those two components describe is
    // normalised (a marker turned upside down about x or z leaves no heading: face +Z).
    eng::quat heading(q.w, 0.0f, q.y, 0.0f);
    const float len = glm::length(heading);
    heading = len > 1e-6f ? heading / len : eng::kIdentity;
    newVehicle =
        eng::instantiate(selectableVehicles[selectedCarIndex]->object(), p + eng::vec3(0.0f, 1.0f, 0.0f), heading);

    if (PlayerFollower) {
        PlayerFollower->target = &newVehicle->transform;
        PlayerFollower->setEnabled(true);
    }
    eng::VehicleController* vehicle = newVehicle->get<eng::VehicleController>();
    if (vehicle) vehicle->canControl = true;
    if (vehicle && level && level->speedLimit > 0.0f && MConstants::CurrentGameMode != MConstants::GAME_MODES::FREE)
        vehicle->maxSpeed = std::min(vehicle->maxSpeed, level->speedLimit);
    if (camera && vehicle) camera->setTarget(vehicle);
    if (minimap) minimap->target = newVehicle;
    if (eng::DrivingControls::instance) eng::DrivingControls::instance->refreshVehicles();
    playerPosition = &newVehicle->transform;
}

void VehicleSceneManager::ResetCar() {
    // A second press within the delay would build a second load on top of the first; a level
    // that is over (a fallen crate on show, the level-end screen) is not put back on the road.
    if (resetting_ || (HudMenuManager::instance && HudMenuManager::instance->levelOver())) return;
    resetting_ = true;
    if (MConstants::isGoodPicked) {
        if (resetBg) resetBg->setActive(true);
        invoke("isReset", 4.0f);
    } else {
        invoke("isReset", 1.0f);
    }

    eng::FollowCamera* camera = eng::FollowCamera::find();
    eng::Transform* vehicle = camera ? camera->currentTarget() : nullptr;

    for (eng::Rigidbody* crate : goodsList)
        if (crate) eng::destroy(&crate->object());
    goodsList.clear();

    eng::SceneObject* point = CheckPointController::instance ? CheckPointController::instance->resetPoint : nullptr;
    if (!point || !vehicle) return;

    eng::Rigidbody* body = vehicle->object().get<eng::Rigidbody>();
    if (body) {
        body->setVelocity(eng::vec3(0.0f));
        // A vehicle reset while tumbling must not keep spinning at the checkpoint.
        body->setAngularVelocity(eng::vec3(0.0f));
    }
    vehicle->setRotation(point->transform.rotation());
    vehicle->setPosition(point->transform.position() + eng::vec3(0.0f, 3.0f, 0.0f));
    if (eng::Trailer* trailer = vehicle->object().getInChildren<eng::Trailer>()) {
        trailer->transform().setLocalRotation(eng::kIdentity);
        if (eng::Rigidbody* tb = trailer->body()) {
            tb->setVelocity(eng::vec3(0.0f));
            tb->setAngularVelocity(eng::vec3(0.0f));
        }
    }
    if (MConstants::CurrentGameMode == MConstants::GAME_MODES::FREE) {
        ++countAd;
        if (countAd % 2 == 0 && AdsManager::instance && AdsManager::instance->ShowPlacementAdForReset()) PauseGame();
    }
    if (body) body->setKinematic(false);
}

void VehicleSceneManager::isReset() {
    // Cleared ahead of the early return, so the next reset is accepted even when there is no load
    // to rebuild.
    resetting_ = false;
    if (resetBg) resetBg->setActive(false);
    if (!MConstants::isGoodPicked || !newVehicle) return;
    if (auto* goods = newVehicle->getInChildren<GoodsBehaviourController>()) goods->ShowGoods();
}

void VehicleSceneManager::onFrame() {
    // A vehicle that has fallen out of the world (through a gap in the ground, off a broken
    // authored ground) would fall for ever and the level never end: it ends as a crash.
    if (newVehicle && !MConstants::isGameOver && newVehicle->transform.position().y < kFellOutOfTheWorld)
        LevelOutcome::lose(LossCause::OffTheMap);
    const eng::Input& in = eng::engine().input;
    if (!in.keyDown(eng::Key::Escape) && !in.padDown(eng::PadButton::Start)) return;
    if (PauseMenu && PauseMenu->activeSelf()) {
        // The pause screen's own Resume (a level-screens behaviour), as its button calls it.
        eng::UIBinding resume;
        resume.target = PauseMenu;
        resume.op = "Resume";
        resume.invoke();
    } else if (!MConstants::isGameOver) {
        PauseGame();  // on the mission panel too: its pause screen offers the way back
    }
}

void VehicleSceneManager::PauseGame() {
    // Once the level is over there is nothing to pause (the HUD's button stays on screen under
    // the level end's ad notice).
    if (HudMenuManager::instance && HudMenuManager::instance->levelOver()) return;
    if (PauseMenu) PauseMenu->setActive(true);
}
