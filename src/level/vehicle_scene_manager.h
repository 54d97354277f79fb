// VehicleSceneManager: the gameplay scene's manager of the player vehicle. On the first frame
// it spawns the vehicle chosen in the garage at the level's start marker and hands it to the
// camera, the follow target, the minimap and the driving controls. It also keeps the crates on
// the trolley and resets the vehicle to the last checkpoint.
#pragma once

#include <vector>

#include "platform/core/component.h"

namespace eng {
class FollowTarget;
class Minimap;
class Rigidbody;
class VehicleController;
}  // namespace eng

class VehicleSceneManager : public eng::Component {
    TRACTOR_COMPONENT(VehicleSceneManager)
public:
    static VehicleSceneManager* instance;
    /// Height, metres, below which the player vehicle has fallen out of the world (every ground
    /// lies far above it): the level is lost as a crash.
    static constexpr float kFellOutOfTheWorld = -100.0f;

    /// The drivable vehicle templates; vehicle number n is element n - 1.
    std::vector<eng::VehicleController*> selectableVehicles;
    int selectedCarIndex = 0;
    int selectedBehaviorIndex = 0;
    eng::SceneObject* lastPosition = nullptr;
    /// Where free drive starts in environment 3 (FARM ROADS); elsewhere it starts at a random
    /// level's start marker (may be empty).
    eng::SceneObject* freeModeStart = nullptr;
    /// Keeps its object on the spawned vehicle (may be empty).
    eng::FollowTarget* PlayerFollower = nullptr;
    eng::SceneObject* PauseMenu = nullptr;
    /// Resets done in free mode in this scene; every second one offers an ad.
    int countAd = 0;
    /// Its target becomes the spawned vehicle (may be empty).
    eng::Minimap* minimap = nullptr;
    /// The spawned vehicle's transform (the traffic's player).
    eng::Transform* playerPosition = nullptr;
    /// The crates of the load now on the vehicle.
    std::vector<eng::Rigidbody*> goodsList;
    eng::SceneObject* newVehicle = nullptr;
    /// Overlay shown while the load is rebuilt after a reset.
    eng::SceneObject* resetBg = nullptr;

    void onCreate() override;
    void onFirstFrame() override;
    /// The back key (Escape, or Start on a controller) pauses a level not yet over (on the mission
    /// panel too) and resumes it.
    void onFrame() override;
    void onDestroy() override;

    void Spawn();
    /// Puts the vehicle back at the last checkpoint and rebuilds the load (isReset, later). A
    /// reset asked for while one is under way does nothing.
    void ResetCar();
    void isReset();
    void PauseGame();

    /// A reset is under way: isReset has not run yet.
    bool resetting() const { return resetting_; }

private:
    bool resetting_ = false;
};
