// Shared set-up of the vehicle tests: the test course, the shipped tractor template, crates on
// its bed, and small probes that count hooks.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace eng {
class Rigidbody;
class SceneObject;
class Trailer;
class VehicleController;
}  // namespace eng

/// Counts trigger hooks from objects with a given tag, with the step each came in.
class VehicleTestTriggerCounter : public eng::Component {
    TRACTOR_COMPONENT(VehicleTestTriggerCounter)
public:
    std::string tag;
    std::vector<uint64_t> enters, stays, exits;  // physics step numbers
    void onTriggerEnter(eng::SceneObject& other) override;
    void onTriggerStay(eng::SceneObject& other) override;
    void onTriggerExit(eng::SceneObject& other) override;
};

/// Counts collision enters with objects tagged "Land", with the step each came in.
class VehicleTestGroundCounter : public eng::Component {
    TRACTOR_COMPONENT(VehicleTestGroundCounter)
public:
    std::vector<uint64_t> enters;
    void onCollisionEnter(const eng::Collision& c) override;
};

namespace vehicle_test {

/// Physics steps run since the course was loaded.
uint64_t stepCount();

/// Resets the engine and loads the test course (flat "Land" ground, ramp, water, trigger zone).
void loadCourse();

struct Tractor {
    eng::SceneObject* root = nullptr;
    eng::VehicleController* vehicle = nullptr;
    eng::Trailer* trailer = nullptr;
    std::vector<eng::Rigidbody*> crates;
};

/// Crate centres on the bed (trolley space) for `count` crates in layers of `across` x `along`
/// (the bed takes up to 3 x 4), filled row by row from the back.
std::vector<eng::vec3> crateSlots(int count, int across = 2, int along = 2);

/// A copy of a shipped template (content/templates/NAME.json) at `position`, facing `heading`.
eng::SceneObject* spawnTemplate(const char* name, eng::vec3 position, float heading);

/// The shipped tractor with its trolley at `position` facing `heading` degrees, with a crate
/// (0.5 m, 25 kg, friction 0.8, tagged "Goods") in each slot of the bed. canControl is on.
Tractor spawnTractor(eng::vec3 position, float heading, const std::vector<eng::vec3>& slots = {});

/// Crates whose centre is no longer above the bed.
int cratesLost(const Tractor& t);

/// Runs physics steps of 0.02 s (one frame each).
void steps(int n);
inline void seconds(float s) { steps(static_cast<int>(s / 0.02f + 0.5f)); }

/// Kinetic plus potential energy of the tractor and trolley bodies, joules.
double vehicleEnergy(const Tractor& t);

}  // namespace vehicle_test
