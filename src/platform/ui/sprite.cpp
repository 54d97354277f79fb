/*
 * Keeps the fixed list of picture names and converts sprites to and from JSON, refusing names
 * outside the list when reading.
 */
#include "platform/ui/sprite.h"

#include <algorithm>

namespace eng {

const std::vector<std::string>& Sprite::names() {
    static const std::vector<std::string> n = {
        "Solid",     "Rounded", "Panel", "Pill",     "Circle", "Ring",   "Gradient", "Arrow",    "ArrowLeft", "ArrowUp",
        "ArrowDown", "Pause",   "Play",  "Reset",    "Lock",   "Coin",   "Cash",     "Gear",     "Home",      "Star",
        "Check",     "Cross",   "Sound", "SoundOff", "Music",  "Trophy", "Clock",    "Steering", "Tilt",      "Pedal",
        "Video",     "Share",   "Flag",  "Plus",     "Crate",  "Info",   "Warning"};
    return n;
}

bool Sprite::known(std::string_view name) {
    // The empty name is not in the list but passes, so read() accepts an empty string.
    if (name.empty()) return true;
    const auto& n = names();
    return std::find(n.begin(), n.end(), name) != n.end();
}

json Codec<Sprite>::write(const Sprite& s) {
    // A tint equal to Color{} is left out, so the sprite becomes a plain string such as "Coin".
    if (s.tint == Color{}) return s.name;
    return json{{"name", s.name}, {"tint", Codec<Color>::write(s.tint)}};
}

void Codec<Sprite>::read(Sprite& s, const json& j, RefResolver& refs) {
    // Filled in first and moved into s at the end, so a throw on the way leaves s unchanged.
    Sprite out;
    if (j.is_string()) {
        out.name = j.get<std::string>();
    } else if (j.is_object() && j.contains("name") && j["name"].is_string()) {
        out.name = j["name"].get<std::string>();
        // A misspelt key such as "tnt" throws instead of being ignored.
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "name" && it.key() != "tint") throw ReflectError("unknown sprite key '" + it.key() + "'");
        if (j.contains("tint")) Codec<Color>::read(out.tint, j["tint"], refs);
    } else {
        detail::badValue("a sprite name or {\"name\", \"tint\"}", j);
    }
    if (!Sprite::known(out.name)) throw ReflectError("unknown sprite '" + out.name + "'");
    s = std::move(out);
}

}  // namespace eng
