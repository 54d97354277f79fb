// Animator: named bool parameters and triggers that game code sets on a figure, and a simple
// procedural walk: while the bool named by `walkParameter` is true, the object's first child
// bobs up and down (the figure's body over its feet). Works headless as plain data.
//
//     { "type": "Animator", "walkParameter": "walk", "bobHeight": 0.06, "stepsPerSecond": 3.6 }
#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/core/component.h"

namespace eng {

class Animator : public Component {
    TRACTOR_COMPONENT(Animator)
public:
    std::string walkParameter = "walk";  ///< bool parameter that makes the first child bob
    float bobHeight = 0.06f;             ///< metres the first child rises at each step
    float stepsPerSecond = 3.6f;

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    /// Sets a trigger; it stays set until ResetTrigger.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;

    void onFrame() override;

private:
    void placeBody(float lift);

    std::map<std::string, bool> bools_;
    std::set<std::string> triggers_;
    float phase_ = 0.0f;  // steps walked, fractional
    float restY_ = 0.0f;  // the first child's local height when standing
    bool bobbing_ = false;
};

}  // namespace eng
