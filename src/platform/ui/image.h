// Image: a sprite (shape or icon, see sprite.h) in a colour, optionally filled only in part.
//
// fillAmount (0..1, clamped) shows that share of the image:
//   Horizontal  fillOrigin 0 grows from the left, 1 from the right
//   Vertical    fillOrigin 0 grows from the bottom, 1 from the top
//   Radial360   a sweep about the centre starting at fillOrigin 0 bottom, 1 right, 2 top,
//               3 left, clockwise unless fillClockwise is off
// A fill amount of 1 draws the whole image.
#pragma once

#include <string>

#include "platform/core/reflect.h"
#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"

namespace eng {

enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
    TRACTOR_COMPONENT(Image)
public:
    Sprite sprite;
    /// A camera's render target (Camera::targetTexture, e.g. "Minimap") shown instead of the
    /// sprite, in the image colour, with the rounded corners of cornerRadius; empty for none.
    std::string texture;
    float cornerRadius = 12.0f;  ///< canvas units, for "Rounded" and "Panel"
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float outlineWidth = 0.0f;  ///< canvas units; a border in outlineColor, 0 for none
    Color outlineColor{1.0f, 1.0f, 1.0f, 0.9f};
    float shadowSize = 0.0f;         ///< canvas units of soft shadow around the shape, 0 for none
    vec2 shadowOffset{0.0f, -4.0f};  ///< canvas units, y up
    Color shadowColor{0.0f, 0.0f, 0.0f, 0.35f};

    float fillAmount() const;
    void setFillAmount(float amount);

private:
    float fillAmount_ = 1.0f;
};

}  // namespace eng

TRACTOR_ENUM(eng::FillMethod, Horizontal, Vertical, Radial360)
