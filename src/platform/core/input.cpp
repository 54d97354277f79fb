/*
 * Turns key and button changes reported during a frame into held states plus one-frame edges,
 * which stay readable until endFrame() wipes them. setKey() and setPad() derive the edges by
 * comparing with the held state, while the bit setters overwrite both together, so that what
 * keyBits() or padBits() returned can be put back. Held state lasts across frames; named axes do
 * not.
 */
#include "platform/core/input.h"

#include <algorithm>
#include <cctype>

namespace eng {

namespace {
// Indexed by Key's number, so the order must follow the enum; the assertion below catches a
// missing name but not two swapped ones.
constexpr std::string_view kNames[] = {
    "None",       "Escape",   "Space",     "Enter",   "Tab",      "Backspace", "Backquote", "Up",  "Down", "Left",
    "Right",      "A",        "B",         "C",       "D",        "E",         "F",         "G",   "H",    "I",
    "J",          "K",        "L",         "M",       "N",        "O",         "P",         "Q",   "R",    "S",
    "T",          "U",        "V",         "W",       "X",        "Y",         "Z",         "0",   "1",    "2",
    "3",          "4",        "5",         "6",       "7",        "8",         "9",         "F1",  "F2",   "F3",
    "F4",         "F5",       "F6",        "F7",      "F8",       "F9",        "F10",       "F11", "F12",  "LeftShift",
    "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt",
};
static_assert(std::size(kNames) == static_cast<size_t>(Key::Count));

bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

Key keyFromName(std::string_view name) {
    for (size_t i = 1; i < std::size(kNames); ++i)
        if (equalNoCase(kNames[i], name)) return static_cast<Key>(i);
    return Key::None;
}

std::string_view keyName(Key k) {
    const auto i = static_cast<size_t>(k);
    return i < std::size(kNames) ? kNames[i] : "None";
}

// A repeated report of the same state sets no second edge. A press and a release within one frame
// set both edges and leave the key up: keyBits() then gives 2 | 4 = 6.
void Input::setKey(Key k, bool pressed) {
    const size_t i = idx(k);
    if (k == Key::None || i >= held_.size() || held_[i] == pressed) return;
    held_[i] = pressed;
    (pressed ? down_ : up_)[i] = true;
}

void Input::setPad(PadButton b, bool pressed) {
    const auto i = static_cast<size_t>(b);
    if (padHeld_[i] == pressed) return;
    padHeld_[i] = pressed;
    // Buttons keep no release edge, so padBits() never contains kUp.
    if (pressed) padDown_[i] = true;
}

uint8_t Input::keyBits(Key k) const {
    const size_t i = idx(k);
    return static_cast<uint8_t>((held_[i] ? kHeld : 0) | (down_[i] ? kDown : 0) | (up_[i] ? kUp : 0));
}

void Input::setKeyBits(Key k, uint8_t bits) {
    const size_t i = idx(k);
    if (k == Key::None || i >= held_.size()) return;
    held_[i] = bits & kHeld;
    down_[i] = bits & kDown;
    up_[i] = bits & kUp;
}

uint8_t Input::padBits(PadButton b) const {
    const auto i = static_cast<size_t>(b);
    return static_cast<uint8_t>((padHeld_[i] ? kHeld : 0) | (padDown_[i] ? kDown : 0));
}

void Input::setPadBits(PadButton b, uint8_t bits) {
    const auto i = static_cast<size_t>(b);
    if (i >= padHeld_.size()) return;
    padHeld_[i] = bits & kHeld;
    padDown_[i] = bits & kDown;
}

float Input::axis(std::string_view name) const {
    auto it = axes_.find(std::string(name));
    return it == axes_.end() ? 0.0f : it->second;
}

void Input::endFrame() {
    down_.fill(false);
    up_.fill(false);
    padDown_.fill(false);
    axes_.clear();
    for (Touch& t : touches_) {
        t.delta = vec2(0.0f);
        if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) t.phase = TouchPhase::Stationary;
    }
    // Ended touches last for the frame that reports them and go here; the others wait as
    // Stationary until setTouches() replaces the list.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
}

void Input::clear() {
    // Going through setKey() gives each held key its up edge, readable until endFrame(); buttons,
    // axes and touches go without one.
    for (size_t i = 0; i < held_.size(); ++i)
        if (held_[i]) setKey(static_cast<Key>(i), false);
    padHeld_.fill(false);
    padAxes_.fill(0.0f);
    touches_.clear();
    axes_.clear();
}

}  // namespace eng
