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

    /// Points the guidance at the checkpoint `next`: the arrow's target becomes its `target`
    /// (none when it is not a checkpoint), and the level's marker moves under it, onto that target.
    void aimAt(eng::SceneObject& next);
    /// Puts the chain back to where the player still has to go after a pick-up level was
    /// finished without its pick-up: from the level's pick-up checkpoint (or its start
    /// checkpoint when it has none) every checkpoint up to the finish is back in play, the
    /// finish's celebration goes, and the guidance and the reset point are at that checkpoint.
    /// False when the level has no such checkpoint.
    bool rewindToPickUp();
};
