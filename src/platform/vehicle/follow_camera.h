// FollowCamera: the gameplay camera. It chases a vehicle from behind (follow view), circles it
// under the player's drag (orbit view) or sits on its hood (hood view). The C key and the
// SwitchView operation (for a UI button) cycle follow -> orbit -> hood -> follow.
//
// The camera object carries the render layer's Camera. Switching views calls the hood listeners
// (show on the hood view, hide on any other) and raises onViewChanged. A hard crash of the
// followed vehicle shakes the camera. For a moment it can also watch a point instead (what just
// happened to the load), from near where it is, whatever the view.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/core/signal.h"

namespace eng {

class Transform;
class VehicleController;

enum class CameraView { Follow, Orbit, Hood };

class FollowCamera : public Component {
    TRACTOR_COMPONENT(FollowCamera)
public:
    /// The live follow camera of the scenes, or none.
    static FollowCamera* find();
    /// Raised with the new view each time the view is switched.
    static Signal<CameraView> onViewChanged;

    // ---- authored ----------------------------------------------------------------------------
    VehicleController* target = nullptr;  ///< the vehicle followed (setTarget to change it)
    float distance = 8.0f;                ///< metres behind the vehicle
    float height = 3.2f;                  ///< metres above the vehicle's origin
    float lookAhead = 0.6f;               ///< seconds of travel the aim point leads the vehicle by
    float lookHeight = 1.2f;              ///< metres above the vehicle's origin the camera aims at
    float positionDamping = 4.0f;         ///< 1/s: how fast the camera closes on its chase point
    float rotationDamping = 3.0f;         ///< 1/s: how fast the chase heading follows the vehicle
    float orbitDistance = 9.0f;           ///< metres, orbit view
    float orbitSpeed = 0.3f;              ///< degrees per pixel of drag, orbit view
    float orbitAutoSpeed = 12.0f;         ///< degrees per second while not dragged, orbit view
    /// SwitchView (and so the C key) leaves the view as it is: a replay viewer holds the view it
    /// shows while the replayed drive switches its own.
    bool viewLocked = false;

    /// Follows `vehicle` from now on and jumps behind it.
    void setTarget(VehicleController* vehicle);
    /// The transform of the vehicle followed, or none.
    Transform* currentTarget() const;

    CameraView view() const { return view_; }
    void setView(CameraView v);
    /// Next view: follow -> orbit -> hood -> follow.
    void SwitchView();
    /// Turns to `point` and keeps it in view from a few metres off, until stopWatching(); the
    /// view the player chose comes back then.
    void watch(vec3 point);
    void stopWatching();
    bool watching() const { return watching_; }
    /// Shakes the camera by up to `metres`, dying away over about half a second.
    void shake(float metres);
    /// Drops `vehicle` as the target of every follow camera (a vehicle that goes away).
    static void forgetTarget(const VehicleController* vehicle);

    /// Hood-view listeners (the game's hood manager on the vehicle): `show` when the hood view
    /// is entered, `hide` when any other view is. Remove them before the owner goes away.
    void addHoodListener(const void* owner, std::function<void()> show, std::function<void()> hide);
    void removeHoodListener(const void* owner);
    /// Removes `owner`'s hood listeners from every follow camera there is (the owner need not
    /// know whether the camera it joined still exists).
    static void removeHoodListenerEverywhere(const void* owner);

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onFrame() override;
    void afterFrame() override;

private:
    struct HoodListener {
        const void* owner;
        std::function<void()> show, hide;
    };
    void snap();
    void place(float dt);

    CameraView view_ = CameraView::Follow;
    std::vector<HoodListener> hoodListeners_;
    float chaseHeading_ = 0.0f;  // degrees
    float orbitYaw_ = 0.0f, orbitPitch_ = 20.0f;
    float shake_ = 0.0f;
    bool dragging_ = false;
    bool snapped_ = false;
    bool watching_ = false;
    vec3 watched_{0.0f};
};

}  // namespace eng

TRACTOR_ENUM(eng::CameraView, Follow, Orbit, Hood)
