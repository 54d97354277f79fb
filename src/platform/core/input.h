// Input state of the current frame: keys, touches (the mouse acts as one touch), axes and game
// controller buttons. The window layer and the console fill it; behaviours read it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"

namespace eng {

enum class Key : int {
    None,
    Escape,
    Space,
    Enter,
    Tab,
    Backspace,
    Backquote,
    Up,
    Down,
    Left,
    Right,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    LeftShift,
    RightShift,
    LeftCtrl,
    RightCtrl,
    LeftAlt,
    RightAlt,
    Count
};

/// Key by name ("Escape", "W", "Space", "F3", "LeftShift"...), case-insensitive; None if unknown.
Key keyFromName(std::string_view name);
std::string_view keyName(Key k);

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int id = 0;
    vec2 position{0.0f};  ///< pixels, origin top left
    vec2 delta{0.0f};     ///< movement since the last frame, pixels
    TouchPhase phase = TouchPhase::Began;
};

enum class PadButton : int {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};
enum class PadAxis : int { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

class Input {
public:
    /// The bits of keyBits() and padBits(): held, went down this frame, went up this frame.
    static constexpr uint8_t kHeld = 1, kDown = 2, kUp = 4;

    bool key(Key k) const { return held_[idx(k)]; }
    bool keyDown(Key k) const { return down_[idx(k)]; }
    bool keyUp(Key k) const { return up_[idx(k)]; }
    void setKey(Key k, bool pressed);

    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    void setTouches(std::vector<Touch> t) { touches_ = std::move(t); }

    /// Named axes, e.g. "Mouse ScrollWheel"; 0 when unset this frame.
    float axis(std::string_view name) const;
    void setAxis(std::string_view name, float value) { axes_[std::string(name)] = value; }

    bool padConnected() const { return padConnected_; }
    void setPadConnected(bool c) { padConnected_ = c; }
    bool pad(PadButton b) const { return padHeld_[static_cast<int>(b)]; }
    bool padDown(PadButton b) const { return padDown_[static_cast<int>(b)]; }
    void setPad(PadButton b, bool pressed);
    float padAxis(PadAxis a) const { return padAxes_[static_cast<int>(a)]; }
    /// A key's or button's state as bits, and set whole (a replay puts back what a frame saw).
    uint8_t keyBits(Key k) const;
    void setKeyBits(Key k, uint8_t bits);
    uint8_t padBits(PadButton b) const;
    void setPadBits(PadButton b, uint8_t bits);
    void setPadAxis(PadAxis a, float v) { padAxes_[static_cast<int>(a)] = v; }

    /// Tilt of the device from an accelerometer, -1..1 left to right; 0 where there is none.
    float tilt = 0.0f;
    bool hasTilt = false;

    /// Clears the per-frame edges (went down / went up) and per-frame axes; called once a frame.
    void endFrame();
    /// Releases everything (scene change, focus loss).
    void clear();

private:
    static size_t idx(Key k) { return static_cast<size_t>(k); }
    std::array<bool, static_cast<size_t>(Key::Count)> held_{}, down_{}, up_{};
    std::array<bool, static_cast<size_t>(PadButton::Count)> padHeld_{}, padDown_{};
    std::array<float, static_cast<size_t>(PadAxis::Count)> padAxes_{};
    bool padConnected_ = false;
    std::vector<Touch> touches_;
    std::unordered_map<std::string, float> axes_;
};

}  // namespace eng
