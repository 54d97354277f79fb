// Helpers for the physics tests: a fresh scene, objects with shapes, and behaviours that record
// trigger and collision hooks or move their object every step.
#pragma once

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

/// Records every trigger and collision hook with the physics step it came in.
class ContactLog : public eng::Component {
    TRACTOR_COMPONENT(ContactLog)
public:
    struct Entry {
        std::string hook;  // "enter", "stay", "exit", "collision"
        std::string other;
        std::string otherTag;
        long step;
        eng::Collision collision;
    };
    std::vector<Entry> entries;

    std::vector<Entry> of(const std::string& hook) const;
    int count(const std::string& hook) const { return static_cast<int>(of(hook).size()); }

    void onTriggerEnter(eng::SceneObject& other) override { note("enter", other); }
    void onTriggerStay(eng::SceneObject& other) override { note("stay", other); }
    void onTriggerExit(eng::SceneObject& other) override { note("exit", other); }
    void onCollisionEnter(const eng::Collision& c) override;

private:
    void note(const std::string& hook, eng::SceneObject& other, eng::Collision c = {});
};

/// Moves its object by `velocity` every physics step (game code driving a kinematic body).
class Mover : public eng::Component {
    TRACTOR_COMPONENT(Mover)
public:
    eng::vec3 velocity{0.0f};
    void onPhysicsStep() override;
};

/// Physics step number of the current game time.
long currentStep();

/// Resets the engine and loads the empty fixture scene.
void startEmptyScene();
eng::Scene& scene();
eng::PhysicsWorld& world();

eng::SceneObject* makeObject(const std::string& name, eng::vec3 position, eng::SceneObject* parent = nullptr);
/// An object with a box collider; with mass > 0 also a rigid body.
eng::SceneObject* makeBox(const std::string& name, eng::vec3 position, eng::vec3 size, float mass = 0.0f);
eng::SceneObject* makeSphere(const std::string& name, eng::vec3 position, float radius, float mass = 0.0f);
