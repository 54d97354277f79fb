// SdlInput: SDL's input events as eng::Input, for the window that receives them.
//
// Keys go down, stay held and come up (the device back key is Escape); the mouse is one touch
// while a button is held and real touches are touches too (ids are the smallest free numbers, so
// the first finger or the mouse is touch 0), each with its movement since the last frame; the
// wheel is the axis "Mouse ScrollWheel"; game controller buttons and axes with hot-plug (stick Y
// axes are positive upwards, small rest noise is 0); a tilt from an accelerometer where SDL has
// one.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/math.h"

union SDL_Event;

namespace eng {

class SdlInput {
public:
    SdlInput() = default;
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    /// Opens the first game controller and accelerometer SDL knows of (the window has started
    /// their subsystems, where there are any) and tells `input` whether a controller is there.
    void openDevices(Input& input);
    void closeDevices();
    /// One event. `windowSize` (screen units) and `drawableSize` (pixels) turn mouse positions
    /// into pixels, as touches and the screen size are.
    void handle(const SDL_Event& e, Input& input, glm::ivec2 windowSize, glm::ivec2 drawableSize);
    /// After a frame's events: the controller's sticks and triggers, and the tilt.
    void sample(Input& input);
    /// Forgets the touches in progress (the input was cleared: the application paused).
    void releaseTouches() { touchSlots_.clear(); }

    /// Asked at every key press: true while something else has the keyboard (the console or a
    /// text field), so the press does not reach the game. Releases always do.
    std::function<bool(Key)> keyboardTaken;

private:
    void updateTilt(Input& input);
    int touchSlot(const Input& input, int64_t key, bool create);
    void beginTouch(Input& input, int64_t key, vec2 position);
    void moveTouch(Input& input, int64_t key, vec2 position);
    void releaseTouch(Input& input, int64_t key, vec2 position);

    void* controller_ = nullptr;  // SDL_GameController*
    int controllerId_ = -1;
    void* accelerometer_ = nullptr;  // SDL_Sensor*
    struct TouchSlot {
        int64_t key;  // finger id, or the mouse's key
        int id;       // the Touch id given to the game
    };
    std::vector<TouchSlot> touchSlots_;
};

}  // namespace eng
