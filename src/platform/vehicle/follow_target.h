// FollowTarget: keeps its object on a target transform (position, and heading when asked),
// with an optional offset in the target's space. Used for objects that ride with the player
// vehicle, such as a light or a minimap marker.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace eng {

class FollowTarget : public Component {
    TRACTOR_COMPONENT(FollowTarget)
public:
    /// The transform followed (set by game code at run time; none = stay put). It must outlive
    /// this component or be cleared first.
    Transform* target = nullptr;
    vec3 offset{0.0f};          ///< in the target's space
    bool followHeading = true;  ///< also take the target's heading (not its pitch and roll)

    void afterFrame() override;
};

}  // namespace eng
