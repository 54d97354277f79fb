// PickPassengers: the pick-up zone of a pick-up level. Standing in it fills the HUD's radial
// progress; when full, the vehicle is frozen behind the black overlay and an inner camera, the
// waiting goods vanish, and a second later the load is placed on the trolley and the player
// drives on with MConstants::isPassengerPicked set.
#pragma once

#include <vector>

#include "platform/core/component.h"

namespace eng {
class Camera;
class Image;
}  // namespace eng

class PassengersSitting;

class PickPassengers : public eng::Component {
    TRACTOR_COMPONENT(PickPassengers)
public:
    /// The HUD's pick-progress image (found on the first frame); its fill is the progress.
    eng::Image* pickRadial = nullptr;
    std::vector<PassengersSitting*> passenger;
    /// Hides the passenger figures on the zone's first frame.
    bool hidePassengar = false;
    /// The pick-up has completed; it cannot complete twice.
    bool check = false;
    /// Set with `check`; consumed on the same frame to schedule the rest of the sequence.
    bool checkForPassengerSit = false;
    /// The camera of the object tagged "MainCamera".
    eng::Camera* mainCam = nullptr;
    /// The player vehicle (tagged "PlayerMain").
    eng::SceneObject* player = nullptr;
    /// Holds the inner camera used during the pick-up scene.
    eng::SceneObject* innerCam = nullptr;
    /// The vehicle is inside the zone.
    bool isReady = false;
    /// The goods shown waiting in the zone.
    eng::SceneObject* GoodsToPick = nullptr;
    /// Seconds of uninterrupted stay in the zone that fill the progress (the default fills in
    /// 1.5 / 4 s). The levels author a few seconds, so that a vehicle driving through at speed
    /// leaves with the progress back at 0 and the player stops to load.
    float fillTime = 1.5f / 4.0f;

    void onFirstFrame() override;
    void onTriggerEnter(eng::SceneObject& other) override;
    void onTriggerStay(eng::SceneObject& other) override;
    void onTriggerExit(eng::SceneObject& other) override;
    void onFrame() override;

    void Method();
    void BackOnTrack();

private:
    void findPlayerAndCamera();
    void setInnerCamera(bool on);
    void setPickRadialShown(bool on);
};
