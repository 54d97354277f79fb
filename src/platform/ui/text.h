// Text: a line or block of text in DejaVu Sans, drawn inside its rectangle.
#pragma once

#include <string>

#include "platform/core/reflect.h"
#include "platform/ui/graphic.h"

namespace eng {

/// Where the text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
    TRACTOR_COMPONENT(Text)
public:
    Text() { raycastTarget = false; }

    std::string text;
    float fontSize = 32.0f;  ///< canvas units (height of a line)
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;     ///< DejaVu Sans Bold instead of the regular face
    bool wrap = false;     ///< break lines at the rectangle's width
    bool bestFit = false;  ///< shrink (never grow) so the text fits the rectangle
    Color outlineColor{0.0f, 0.0f, 0.0f, 0.8f};
    float outlineWidth = 0.0f;  ///< canvas units; 0 draws no outline
    Color shadowColor{0.0f, 0.0f, 0.0f, 0.45f};
    vec2 shadowOffset{0.0f, 0.0f};  ///< canvas units, y up; [0, 0] draws no shadow

    void setText(std::string t) { text = std::move(t); }
};

}  // namespace eng

TRACTOR_ENUM(eng::TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
             LowerCenter, LowerRight)
