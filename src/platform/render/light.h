// Light: the sun (directional, shining along its object's +Z) or a point or spot light. The
// first enabled directional light lights the scene and casts the shadows (at quality levels
// with shadows); up to eight point and spot lights nearest to the camera light a frame.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace eng {

enum class LightType { Directional, Point, Spot };

class Light : public Component {
    TRACTOR_COMPONENT(Light)
public:
    LightType type = LightType::Directional;  ///< authored as "lightType" ("type" names the component)
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    float range = 10.0f;      ///< metres, point and spot
    float spotAngle = 45.0f;  ///< full cone angle, degrees, spot
    bool shadows = true;      ///< directional only

    void onEnable() override;
    void onDisable() override;
};

}  // namespace eng

TRACTOR_ENUM(eng::LightType, Directional, Point, Spot)
