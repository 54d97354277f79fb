// OrbitCameraMenu: the menu camera that circles the showcased tractor. The player turns it by
// dragging (the first touch or the held mouse), zooms with the mouse wheel, toggles automatic
// orbiting with R and orbits fast while left shift is held. Drag velocity dies away at the rate
// smoothTime.
#pragma once

#include "platform/core/component.h"

class OrbitCameraMenu : public eng::Component {
    TRACTOR_COMPONENT(OrbitCameraMenu)
public:
    /// The point the camera orbits.
    eng::Transform* target = nullptr;
    bool autoRotateOn = false;
    bool autoRotateReverse = false;
    float autoRotateSpeed = 1.0f;
    /// autoRotateSpeed as it was on the first frame.
    float originalAutoRotateSpeed = 1.0f;
    /// Orbit speed while left shift is held.
    float autoRotateSpeedFast = 5.0f;
    /// Direction factor, +1 or -1.
    float autoRotateValue = 1.0f;
    /// Metres from the target.
    float distance = 1.5f;
    float distanceMin = 1.0f;
    float distanceMax = 3.0f;
    /// Factor on horizontal drag.
    float speed = 1.0f;
    float xSpeed = 1.0f;
    float ySpeed = 1.0f;
    /// Limits of the pitch, degrees.
    float yMinLimit = -20.0f;
    float yMaxLimit = 80.0f;
    /// Damping rate of the orbit velocities, 1/s.
    float smoothTime = 2.0f;
    float autoTimer = 5.0f;
    /// Current yaw and pitch, degrees.
    float rotationYAxis = 0.0f;
    float rotationXAxis = 0.0f;
    /// Yaw and pitch velocities, degrees per frame.
    float velocityX = 0.0f;
    float velocityY = 0.0f;
    /// The fast key is held.
    bool faster = false;
    /// Automatic orbiting was switched on by the toggle key (or authored on).
    bool rkeyActive = false;
    /// Pull the camera in front of obstacles between it and the target.
    bool collision = false;

    void onFirstFrame() override;
    void onFrame() override;
    void afterFrame() override;
};
