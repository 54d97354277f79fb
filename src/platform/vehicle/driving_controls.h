// DrivingControls: the player's driving input. Keyboard (arrows and WASD, Space handbrake,
// Shift boost), a game controller, touches or the mouse on the on-screen controls, and tilt all
// feed one DrivingInput, which is written each physics step to every listed vehicle that has
// canControl set. While the autopilot is engaged it replaces the player's input (same channel).
//
// The on-screen controls are UI objects under this object (authored references below). Buttons
// are held, not clicked: a control is down while a touch is on it and the UI's topmost graphic
// at that point belongs to it, so presses elsewhere (or on UI drawn over it) do nothing. The
// steering wheel turns with the touch that grabbed it and springs back when released. A button
// held by a touch or the mouse is drawn pressed (darker) until it is let go.
//
// While enabled, each frame the control scheme decides which steering controls show: left and
// right buttons for the button scheme, the steering wheel for the wheel scheme, neither for tilt.
//
// Each step's input goes onto the engine's input tape while it records; while it plays, the
// taped inputs drive instead of the player's (a replay).
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/vehicle/vehicle_controller.h"

namespace eng {

/// Where the player's driving input comes from: the keyboard, the on-screen controls (touch,
/// the mouse, tilt) or a game controller.
enum class InputSource { Keys, Screen, Pad };

class DrivingControls : public Component {
    TRACTOR_COMPONENT(DrivingControls)
public:
    static DrivingControls* instance;

    // ---- authored ----------------------------------------------------------------------------
    SceneObject* gasButton = nullptr;
    SceneObject* brakeButton = nullptr;
    SceneObject* leftButton = nullptr;
    SceneObject* rightButton = nullptr;
    SceneObject* steeringWheel = nullptr;  ///< its z rotation shows the wheel's turn
    SceneObject* handbrakeButton = nullptr;
    SceneObject* boostButton = nullptr;
    SceneObject* gearButton = nullptr;
    float steeringWheelLock = 120.0f;  ///< degrees the on-screen wheel turns for full lock
    float tiltSensitivity = 2.0f;      ///< steering per unit of tilt
    float steerRate = 3.0f;            ///< 1/s: how fast key and button steering builds up
    /// The player's steering sensitivity: scales steerRate and tiltSensitivity (1 = as authored).
    float sensitivity = 1.0f;

    /// Game over: report full handbrake whatever is pressed.
    bool isHandBreakByGameOver = false;
    /// The drive is over but the vehicle rolls on: no gas and a steady brake whatever is
    /// pressed (the steering stays the driver's), so it comes to a stop without throwing its
    /// load; once it stands the handbrake holds it.
    bool bringToStop = false;
    /// Share of the full brake that bringToStop applies.
    float stopBrake = 0.5f;

    /// Finds the vehicle controllers of the scene again.
    void refreshVehicles();
    const std::vector<VehicleController*>& vehicles() const { return vehicles_; }
    /// Hides gas, brake, left, right, steering wheel, handbrake, boost and gear.
    void disable();
    /// Shows gas, brake, left, right and the steering wheel and hides boost; handbrake and gear
    /// stay as they are.
    void enable();
    /// The input of the last physics step.
    const DrivingInput& current() const { return current_; }
    /// The source of the player's last driving input; before any, a guess: a controller when one
    /// is connected, the screen on a device that tilts, else the keys.
    InputSource inputSource() const;
    /// Drops a vehicle that goes away.
    void forget(const VehicleController* v);

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onPhysicsStep() override;
    void onDestroy() override;

private:
    DrivingInput gather(float dt);
    bool held(const SceneObject* control) const;
    float wheelSteer(float dt);
    void applyScheme();
    void showPressed();
    void write(const DrivingInput& in);
    /// `in` as `v` gets it: bringToStop and the game over's handbrake over the driver's input.
    DrivingInput overridden(DrivingInput in, const VehicleController& v) const;

    /// A button drawn pressed, and its face's colour from before it was pressed.
    struct Look {
        SceneObject* control = nullptr;
        bool pressed = false;
        Color color;
    };
    std::vector<Look> looks_;

    std::vector<VehicleController*> vehicles_;
    DrivingInput current_;
    float keySteer_ = 0.0f;
    int wheelTouch_ = -1;  // touch that holds the steering wheel
    float wheelGrabAngle_ = 0.0f;
    float wheelAngle_ = 0.0f;  // degrees, positive right
    bool shown_ = true;        // enable() was called last (or neither was)
    bool used_ = false;        // source_ has been seen in use
    InputSource source_ = InputSource::Keys;
};

}  // namespace eng
