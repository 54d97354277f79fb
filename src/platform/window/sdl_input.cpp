/*
 * Translates SDL events and device readings into the engine's Input. handle() takes one event at a
 * time for keys, mouse, fingers and pad buttons, while sample() polls what has a current value,
 * namely pad axes and tilt. Mouse and fingers share one path: touchSlots_ maps each source key to
 * a small touch id while it is down, and the begin, move and release steps edit a copy of Input's
 * touch list and set it back. openDevices() may be called repeatedly and fills only empty device
 * handles; closeDevices() empties them again.
 */
#include "platform/window/sdl_input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/core/input.h"

namespace eng {

namespace {

// Lets the mouse use the same slot table as the fingers.
constexpr int64_t kMouseKey = INT64_MIN;  // finger ids never take this value in practice

// Letters, digits and function keys are mapped by offset, so those runs in Key must stay
// consecutive and in SDL's order: SDLK_c becomes Key::A + 2. Anything unknown gives Key::None,
// which handle() drops.
Key keyOf(const SDL_Keysym& k) {
    if (k.scancode == SDL_SCANCODE_AC_BACK) return Key::Escape;  // the device back key
    const SDL_Keycode c = k.sym;
    if (c >= SDLK_a && c <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (c - SDLK_a));
    if (c >= SDLK_0 && c <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (c - SDLK_0));
    if (c >= SDLK_F1 && c <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (c - SDLK_F1));
    switch (c) {
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_BACKQUOTE:
            return Key::Backquote;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftCtrl;
        case SDLK_RCTRL:
            return Key::RightCtrl;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        default:
            return Key::None;
    }
}

// On false `out` is left unset, so callers must test the result before reading it.
bool padButtonOf(Uint8 b, PadButton& out) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            out = PadButton::A;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            out = PadButton::B;
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            out = PadButton::X;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            out = PadButton::Y;
            return true;
        case SDL_CONTROLLER_BUTTON_BACK:
            out = PadButton::Back;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            out = PadButton::Start;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            out = PadButton::LeftShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            out = PadButton::RightShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = PadButton::DpadUp;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = PadButton::DpadDown;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = PadButton::DpadLeft;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = PadButton::DpadRight;
            return true;
        default:
            return false;
    }
}

// Same contract as padButtonOf(): `out` is valid only when the result is true.
bool padAxisOf(Uint8 a, PadAxis& out) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            out = PadAxis::LeftX;
            return true;
        case SDL_CONTROLLER_AXIS_LEFTY:
            out = PadAxis::LeftY;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            out = PadAxis::RightX;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            out = PadAxis::RightY;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            out = PadAxis::LeftTrigger;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            out = PadAxis::RightTrigger;
            return true;
        default:
            return false;
    }
}

}  // namespace

SdlInput::~SdlInput() { closeDevices(); }

// Keeps a controller or sensor that is already open, otherwise takes the first that opens. Each
// subsystem is asked only if it was initialised, so a missing one simply yields no device.
void SdlInput::openDevices(Input& input) {
    if (!controller_ && SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_IsGameController(i))
                if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
                    controller_ = c;
                    // Devices are opened by index, but button and removal events name them by
                    // instance id, so the id is kept for comparing.
                    controllerId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                    break;
                }
    if (!accelerometer_ && SDL_WasInit(SDL_INIT_SENSOR))
        for (int i = 0; i < SDL_NumSensors(); ++i)
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
                accelerometer_ = SDL_SensorOpen(i);
                // A sensor that fails to open does not end the search.
                if (accelerometer_) break;
            }
    input.setPadConnected(controller_ != nullptr);
}

// Resets the handles after closing them, so a second call, such as the destructor's, does nothing
// more and openDevices() can start afresh.
void SdlInput::closeDevices() {
    if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
    if (accelerometer_) SDL_SensorClose(static_cast<SDL_Sensor*>(accelerometer_));
    controller_ = nullptr;
    accelerometer_ = nullptr;
    controllerId_ = -1;
    touchSlots_.clear();
}

void SdlInput::updateTilt(Input& input) {
    input.hasTilt = accelerometer_ != nullptr;
    if (!accelerometer_) {
        input.tilt = 0.0f;
        return;
    }
    // SDL gives acceleration in m/s² and returns 0 on success; on failure the last tilt stays. A
    // reading of -4.9 on the first axis becomes a tilt of about 0.5, and one g or more gives the
    // full 1.
    float data[3] = {0, 0, 0};
    if (SDL_SensorGetData(static_cast<SDL_Sensor*>(accelerometer_), data, 3) == 0)
        input.tilt = std::clamp(-data[0] / SDL_STANDARD_GRAVITY, -1.0f, 1.0f);
}

// Returns the id of a key that is already down. Otherwise the answer is -1 without `create`, or
// -(id + 1) for a slot just made. New id 0 also gives -1, so only the caller's own `create` tells
// the two apart.
int SdlInput::touchSlot(const Input& input, int64_t key, bool create) {
    for (const TouchSlot& s : touchSlots_)
        if (s.key == key) return s.id;
    if (!create) return -1;
    // The smallest id held by no live slot and no touch still listed this frame.
    auto taken = [&](int id) {
        // Both lists matter: releaseTouch() drops the slot at once while the ended touch is still
        // listed, and reusing its id would give two touches the same one. With slots 0 and 2 live
        // and touch 1 just ended, the new id is 3.
        return std::any_of(touchSlots_.begin(), touchSlots_.end(), [&](const TouchSlot& s) { return s.id == id; }) ||
               std::any_of(input.touches().begin(), input.touches().end(), [&](const Touch& t) { return t.id == id; });
    };
    int id = 0;
    while (taken(id)) ++id;
    touchSlots_.push_back({key, id});
    return -(id + 1);  // negative: newly made
}

// Does nothing for a key that is already down, such as a second mouse button pressed while the
// first is held.
void SdlInput::beginTouch(Input& input, int64_t key, vec2 position) {
    const int slot = touchSlot(input, key, true);
    if (slot >= 0) return;  // already down
    auto touches = input.touches();
    Touch t;
    // Undoes the encoding of a new slot: -3 becomes id 2.
    t.id = -slot - 1;
    t.position = position;
    t.phase = TouchPhase::Began;
    touches.push_back(t);
    input.setTouches(std::move(touches));
}

// A key without a slot is ignored, which is how mouse movement with no button held is dropped.
void SdlInput::moveTouch(Input& input, int64_t key, vec2 position) {
    const int id = touchSlot(input, key, false);
    if (id < 0) return;
    auto touches = input.touches();
    for (Touch& t : touches)
        if (t.id == id && t.phase != TouchPhase::Ended) {
            // Adds up, so several events between two frames are not lost: moves from 10 to 14 to
            // 19 leave a delta of 9.
            t.delta += position - t.position;
            t.position = position;
            // A new touch stays Began even if it moves at once, or the press would go unnoticed.
            if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
        }
    input.setTouches(std::move(touches));
}

// The touch stays in Input's list as Ended so that the game can see the release; only its slot
// goes.
void SdlInput::releaseTouch(Input& input, int64_t key, vec2 position) {
    const int id = touchSlot(input, key, false);
    if (id < 0) return;
    // Freed by key, so the same finger or mouse can press again at once and get a new slot.
    std::erase_if(touchSlots_, [&](const TouchSlot& s) { return s.key == key; });
    auto touches = input.touches();
    for (Touch& t : touches)
        if (t.id == id && t.phase != TouchPhase::Ended) {
            t.delta += position - t.position;
            t.position = position;
            t.phase = TouchPhase::Ended;
        }
    input.setTouches(std::move(touches));
}

void SdlInput::handle(const SDL_Event& e, Input& input, glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    // Mouse positions are in window units; touches and the screen size are in pixels.
    auto pixels = [&](float x, float y) {
        // With an 800 wide window and a 1600 wide drawable, x = 100 becomes 200. A window size of
        // zero leaves the value unscaled instead of dividing by it.
        return vec2(windowSize.x > 0 ? x * static_cast<float>(drawableSize.x) / static_cast<float>(windowSize.x) : x,
                    windowSize.y > 0 ? y * static_cast<float>(drawableSize.y) / static_cast<float>(windowSize.y) : y);
    };
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            const Key k = keyOf(e.key.keysym);
            // Auto-repeat is dropped, so a held key counts as one press.
            if (k == Key::None || e.key.repeat) break;
            // A press that something else has the keyboard for (the console's typing) is not the
            // game's; a release always is, so no key stays held.
            if (down && keyboardTaken && keyboardTaken(k)) break;
            input.setKey(k, down);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:  // the mouse is a touch while a button is held
            // SDL can also report a finger as a mouse. Those events carry SDL_TOUCH_MOUSEID and
            // are skipped here and below, since the finger events already make the touch.
            if (e.button.which != SDL_TOUCH_MOUSEID)
                beginTouch(input, kMouseKey, pixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                moveTouch(input, kMouseKey, pixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            // The touch ends only when no button is left down, so letting go of one of two held
            // buttons does not end a drag.
            if (e.button.which != SDL_TOUCH_MOUSEID && SDL_GetMouseState(nullptr, nullptr) == 0)
                releaseTouch(input, kMouseKey, pixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEWHEEL: {
            // One wheel notch is 0.1, as the game's camera code expects.
            const float y = e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
            // Added to the present value because several wheel events may arrive in one frame: two
            // notches give 0.2.
            input.setAxis("Mouse ScrollWheel", input.axis("Mouse ScrollWheel") + 0.1f * y);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window: 0.5 on a drawable 1080 wide
            // is 540.
            const vec2 p{e.tfinger.x * static_cast<float>(drawableSize.x),
                         e.tfinger.y * static_cast<float>(drawableSize.y)};
            if (e.type == SDL_FINGERDOWN)
                beginTouch(input, e.tfinger.fingerId, p);
            else if (e.type == SDL_FINGERMOTION)
                moveTouch(input, e.tfinger.fingerId, p);
            else
                releaseTouch(input, e.tfinger.fingerId, p);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Scans all devices rather than using the event's index; a controller already in use
            // is kept.
            openDevices(input);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Removal of a controller other than the open one changes nothing.
            if (e.cdevice.which == controllerId_) {
                SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
                controller_ = nullptr;
                controllerId_ = -1;
                // No release events will come from a removed pad, so its buttons and axes are
                // reset here or they would stay held.
                for (int b = 0; b < static_cast<int>(PadButton::Count); ++b)
                    input.setPad(static_cast<PadButton>(b), false);
                for (int a = 0; a < static_cast<int>(PadAxis::Count); ++a)
                    input.setPadAxis(static_cast<PadAxis>(a), 0.0f);
                // Must follow the clearing of controller_, since openDevices() looks for another
                // only then; it also updates the connected state.
                openDevices(input);  // another one may still be plugged in
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            PadButton b;
            // Only the open controller counts, and the id is checked first.
            if (e.cbutton.which == controllerId_ && padButtonOf(e.cbutton.button, b))
                input.setPad(b, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        default:
            break;
    }
}

// Reads present values instead of events. Without a controller the pad axes are left as they are,
// but tilt is still updated.
void SdlInput::sample(Input& input) {
    if (controller_) {
        auto* c = static_cast<SDL_GameController*>(controller_);
        for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
            PadAxis axis;
            if (!padAxisOf(static_cast<Uint8>(a), axis)) continue;
            // The raw range is -32768 to 32767, so the lowest value lands just outside -1 and the
            // clamp below brings it back.
            float v = SDL_GameControllerGetAxis(c, static_cast<SDL_GameControllerAxis>(a)) / 32767.0f;
            if (axis == PadAxis::LeftY || axis == PadAxis::RightY) v = -v;  // up is positive
            // Values past the threshold are not rescaled: a raw 3000 (0.09) becomes 0, while 0.2
            // stays 0.2.
            if (std::abs(v) < 0.12f) v = 0.0f;                              // stick rest noise
            input.setPadAxis(axis, std::clamp(v, -1.0f, 1.0f));
        }
    }
    updateTilt(input);
}

}  // namespace eng
