// CheckPointController: the scene's checkpoint guidance. It holds what the direction arrow and
// the marker aim at, and where a vehicle reset returns the vehicle.
#pragma once

#include "platform/core/component.h"

namespace eng {
class AudioSource;
}

class CheckPointController : public eng::Component {
    TRACTOR_COMPONENT(CheckPointController)
public:
    static CheckPointController* instance;

    /// What guidance aims at now: the target of the next checkpoint.
    eng::SceneObject* targetCheckPoint = nullptr;
    /// Played when a checkpoint is passed.
    eng::AudioSource* pickAudioSource = nullptr;
    /// Where a reset puts the vehicle: the start marker, then each checkpoint passed.
    eng::SceneObject* resetPoint = nullptr;

    void onCreate() override;
    void onDestroy() override;

    void setResetPoint(eng::SceneObject* go);
    void PlayPickSound();
};
