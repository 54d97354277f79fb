// Sprite: a named procedural picture for an Image. There are no image files; each name is a shape
// or a vector icon drawn at any size.
//
// Shapes (stretched to the rectangle):
//   "Solid"    plain rectangle (also the empty name)
//   "Rounded"  rectangle with round corners (Image.cornerRadius)
//   "Panel"    rounded rectangle with a soft top-to-bottom shade and a light inner edge
//   "Pill"     rectangle with fully round ends
//   "Circle"   filled ellipse
//   "Ring"     ellipse outline, 18 % of the smaller side thick
//   "Gradient" rectangle fading from the colour at the top to transparent at the bottom
// Icons (kept square, centred, drawn in the image colour):
//   "Arrow" (points right), "ArrowLeft", "ArrowUp", "ArrowDown", "Pause", "Play", "Reset",
//   "Lock", "Coin", "Cash", "Gear", "Home", "Star", "Check", "Cross", "Sound", "SoundOff",
//   "Music", "Trophy", "Clock", "Steering", "Tilt", "Pedal", "Video", "Share", "Flag", "Plus",
//   "Crate", "Info", "Warning"
//
// Authored as a name, "Coin", or with a tint multiplied into the image colour:
// {"name": "Rounded", "tint": "#ffd54a"} (two looks of one image, e.g. chosen and not chosen).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/reflect.h"

namespace eng {

struct Sprite {
    std::string name;
    Color tint{1.0f, 1.0f, 1.0f, 1.0f};
    bool operator==(const Sprite&) const = default;

    /// All names above, shapes first.
    static const std::vector<std::string>& names();
    static bool known(std::string_view name);
};

template <>
struct Codec<Sprite> {
    static json write(const Sprite& s);
    static void read(Sprite& s, const json& j, RefResolver& refs);
    static void copy(Sprite& d, const Sprite& s, const CloneMap&) { d = s; }
};

}  // namespace eng
