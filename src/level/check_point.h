// CheckPoint: one trigger of a level's checkpoint chain. Passing it makes it the reset point,
// hides it and points the guidance (direction arrow and marker) at the next one; the finish
// checkpoint completes the level through the HUD.
#pragma once

#include "platform/core/component.h"
#include "platform/core/signal.h"

class CheckPoint : public eng::Component {
    TRACTOR_COMPONENT(CheckPoint)
public:
    /// Raised each time the player passes a checkpoint, after it has done what passing does.
    static eng::Signal<CheckPoint&> passed;

    /// The next checkpoint; for the finish, an object activated when it is reached.
    eng::SceneObject* nextPoint = nullptr;
    eng::SceneObject* InnerNextPoint = nullptr;
    bool isFinishPoint = false;
    bool isStartPoint = false;
    /// For AI racers only: the player does not trip it.
    bool isAIFinishPoint = false;
    /// Stays active when passed; only meshPick is hidden.
    bool isPickPoint = false;
    /// What guidance aims at while this checkpoint is the next one.
    eng::SceneObject* target = nullptr;
    bool isResetPoint = false;
    /// An AI vehicle that FreezVehicle freezes.
    eng::SceneObject* AIVehicle = nullptr;
    /// Visual of a pick-up checkpoint (may be empty).
    eng::SceneObject* meshPick = nullptr;

    void onFirstFrame() override;
    void onTriggerEnter(eng::SceneObject& other) override;

    void GameComplete();
    void FreezVehicle();
    /// Refuses a chain from here that loops before a finish, in a level without a finish line.
    void checkChain() const;
};
