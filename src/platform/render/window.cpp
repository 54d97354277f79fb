/*
 * Opens an SDL window with an OpenGL or OpenGL ES context, paces its frames and turns SDL events
 * into the engine's Input. pollEvents() is the per-frame entry: each event goes to the listeners
 * and then to handleEvent(), after which sticks, tilt and screen size are read as current values.
 * The mouse and fingers share one path, beginTouch(), moveTouch() and releaseTouch(), with
 * touchSlots_ tying each device key to a small touch id. Losing focus or going to the background
 * pauses the engine and drops held input. close() undoes open(), including one that failed half
 * way.
 */
#include "platform/render/window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <climits>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/render/graphics.h"

namespace eng {

namespace {

// Set once open() has passed its checks and cleared when that same window closes. Opening a second
// window replaces it, and closing the older one then leaves it alone.
Window* currentWindow = nullptr;
constexpr int64_t kMouseKey = INT64_MIN;  // finger ids never take this value in practice
// What close() gives back in one call. It must cover each subsystem open() starts, since SDL
// counts starts and stops per subsystem.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR;

// Works from the key code, so letters follow the user's keyboard layout rather than the physical
// position. Keys with no counterpart give Key::None, which handleEvent() drops.
Key keyOf(const SDL_Keysym& k) {
    if (k.scancode == SDL_SCANCODE_AC_BACK) return Key::Escape;  // the device back key
    const SDL_Keycode c = k.sym;
    // The offset arithmetic needs Key::A to Key::Z to be consecutive and in order: SDLK_c is 2
    // past SDLK_a, so it becomes Key::A + 2. The digit and function key lines below need the same
    // of Num0 to Num9 and F1 to F12.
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

// Returns false and leaves `out` untouched for buttons the engine has no name for, such as the
// stick clicks, so callers must test the result before reading it.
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

// Same contract as padButtonOf(): `out` is written only when the result is true.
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

Window::Window() = default;
Window::~Window() { close(); }

// Null when no window is open, so callers need to check it.
Window* Window::current() { return currentWindow; }

// The order matters: hints before video starts, GL attributes before the window is created, and a
// current context before epoxy or GL is asked anything. Each failure goes through `fail`, which
// leaves the object closed and ready for another try.
bool Window::open(const WindowOptions& options, std::string* error) {
    auto fail = [&](const std::string& what) {
        // The text is taken before close(), whose own SDL calls could replace the pending error.
        const std::string msg = what + ": " + SDL_GetError();
        if (error) *error = msg;
        logError(msg);
        close();
        return false;
    };
    // Opening an open window starts afresh, so the old context and the GL objects that live only
    // in it are gone afterwards.
    if (window_) close();
    // Touches and the mouse each arrive once, not also disguised as the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Makes Android deliver the back button as a key event, which keyOf() maps to Escape, instead
    // of leaving the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start SDL video");
    // Controllers and sensors are optional extras.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_InitSubSystem(SDL_INIT_SENSOR);

    gles_ = options.gles;
    // Attributes are global to SDL and outlast a window, so values from an earlier open() are
    // cleared first.
    SDL_GL_ResetAttributes();
    if (gles_) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(options.width, 1), std::max(options.height, 1), flags);
    if (!window_) return fail("cannot create the window");
    context_ = SDL_GL_CreateContext(window_);
    if (!context_)
        return fail(std::string("cannot create an ") + (gles_ ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " context");
    if (SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) != 0)
        return fail("cannot use the GL context");
    // epoxy gives ten times the major version plus the minor, so 3.3 is 33 and 4.6 is 46.
    const int version = epoxy_gl_version();
    // The attributes above are only a request, so what the driver really gave is checked: the
    // first test is true when the kind is wrong (desktop for ES or the reverse), the second when
    // the version is too low.
    if (epoxy_is_desktop_gl() == gles_ || version < (gles_ ? 30 : 33)) {
        // Stored as the SDL error because `fail` appends SDL_GetError() to its message.
        SDL_SetError("got %s %d.%d", epoxy_is_desktop_gl() ? "OpenGL" : "OpenGL ES", version / 10, version % 10);
        return fail(std::string("the context is not ") + (gles_ ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " or newer");
    }
    fullscreen_ = options.fullscreen;
    // Needs the context made current above, as the swap interval belongs to the current context.
    setVsync(options.vsync);
    focused_ = true;
    paused_ = false;
    currentWindow = this;
    const auto d = drawableSize();
    // Gives the renderer a size before the first pollEvents(), which refreshes it from then on.
    graphics().setScreenSize(d.x, d.y);
    openControllers();
    engine().input.setPadConnected(controller_ != nullptr);
    logInfo(std::string("window: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    // Zero marks that no frame has been timed yet, so time spent loading before the first frame is
    // not counted as a frame.
    lastFrameTicks_ = 0;
    return true;
}

// Works from any stage of open(), since each handle is tested for null. Devices are closed and the
// context is deleted before the window, and the subsystems stop last because all of them depend on
// those.
void Window::close() {
    if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
    if (accelerometer_) SDL_SensorClose(static_cast<SDL_Sensor*>(accelerometer_));
    controller_ = nullptr;
    accelerometer_ = nullptr;
    controllerId_ = -1;
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    // Read before the handles are reset below, otherwise it would always be false.
    const bool wasOpen = window_ || context_;
    context_ = nullptr;
    window_ = nullptr;
    touchSlots_.clear();
    if (currentWindow == this) currentWindow = nullptr;
    // The second test covers an open() that started video but failed before it had a window.
    if (wasOpen || SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(kSubsystems);
}

// Has to agree with the context open() asks for: ES 3.0 takes GLSL 300 es, OpenGL 3.3 core takes
// GLSL 330. There is no line end in the string.
const char* Window::glslVersion() const { return gles_ ? "#version 300 es" : "#version 330 core"; }

// Size in window units, the ones mouse events use; (0, 0) without a window.
glm::ivec2 Window::size() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

// Size in pixels, which on a high-DPI display can be larger than size(): an 800 x 600 window may
// have 1600 x 1200 pixels. (0, 0) without a window.
glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

// fullscreen_ changes only when SDL accepts the switch, so the F11 toggle keeps working from the
// real state after a failure.
void Window::setFullscreen(bool on) {
    if (!window_) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullscreen_ = on;
    else
        logWarning(std::string("fullscreen: ") + SDL_GetError());
}

void Window::setVsync(bool on) {
    // Keeps the wish even if the driver refuses it. Only a refused switch to on is logged.
    vsync_ = on;
    if (window_ && SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on)
        logInfo(std::string("vsync unavailable: ") + SDL_GetError());
}

void Window::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

// Returns the seconds since the previous call, after waiting until the frame is due if
// engine().targetFrameRate is positive. Zero or less means no cap here. The first call after
// open() has nothing to measure from and returns 1/60.
float Window::waitForNextFrame() {
    const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 now = SDL_GetPerformanceCounter();
    if (lastFrameTicks_ == 0) {
        lastFrameTicks_ = now;
        return 1.0f / 60.0f;
    }
    const int fps = engine().targetFrameRate;
    if (fps > 0) {
        const Uint64 frameTicks = freq / static_cast<Uint64>(fps);
        const Uint64 due = lastFrameTicks_ + frameTicks;
        if (now < due) {
            // At 60 fps and 1,000,000 ticks a second a frame is 16666 ticks. If 6000 have passed,
            // 10666 remain, which is 10 whole ms: it sleeps 9 and spins through the rest, because
            // SDL_Delay may wake late.
            const auto ms = static_cast<Uint32>((due - now) * 1000 / freq);
            if (ms > 1) SDL_Delay(ms - 1);  // sleep most of it, then spin for precision
            while ((now = SDL_GetPerformanceCounter()) < due) {
            }
        }
    }
    // `now` was read again while spinning, so the result includes the wait. The subtraction is
    // done on integers and divided as double, which keeps precision when the counter is large.
    const float dt = static_cast<float>(static_cast<double>(now - lastFrameTicks_) / static_cast<double>(freq));
    lastFrameTicks_ = now;
    return dt;
}

// ---- events -------------------------------------------------------------------------------

void Window::openControllers() {
    // Fills only the empty places, so it can be called again whenever a device appears. The first
    // controller that opens is used and others are ignored. A subsystem that failed to start is
    // skipped.
    if (!controller_ && SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_IsGameController(i))
                if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
                    controller_ = c;
                    // Later events name the controller by this instance id, not by the index `i`,
                    // which can shift as devices come and go.
                    controllerId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                    break;
                }
    if (!accelerometer_ && SDL_WasInit(SDL_INIT_SENSOR))
        for (int i = 0; i < SDL_NumSensors(); ++i)
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
                accelerometer_ = SDL_SensorOpen(i);
                if (accelerometer_) break;
            }
}

// Tilt is the share of gravity along the sensor's x axis, negated: a reading of -4.9 m/s² gives
// about 0.5. Shaking can exceed 1 g, hence the clamp. If the read fails, the last tilt stays.
void Window::updateTilt(Input& input) {
    input.hasTilt = accelerometer_ != nullptr;
    if (!accelerometer_) {
        input.tilt = 0.0f;
        return;
    }
    float data[3] = {0, 0, 0};
    if (SDL_SensorGetData(static_cast<SDL_Sensor*>(accelerometer_), data, 3) == 0)
        input.tilt = std::clamp(-data[0] / SDL_STANDARD_GRAVITY, -1.0f, 1.0f);
}

// Finds the touch id for a device key. A known key gives its id, 0 or more. An unknown one gives
// -1 without `create`; with it, a slot is made and the result is -(id + 1), so new id 0 gives -1
// and new id 2 gives -3. Only a caller passing `create` may decode a negative result.
int Window::touchSlot(const Input& input, int64_t key, bool create) {
    for (const TouchSlot& s : touchSlots_)
        if (s.key == key) return s.id;
    if (!create) return -1;
    // The smallest id held by no live slot and no touch still listed this frame.
    auto taken = [&](int id) {
        return std::any_of(touchSlots_.begin(), touchSlots_.end(), [&](const TouchSlot& s) { return s.id == id; }) ||
               std::any_of(input.touches().begin(), input.touches().end(), [&](const Touch& t) { return t.id == id; });
    };
    // Ended touches still listed count as taken: if finger 0 lifts and another lands in the same
    // frame, the new one gets id 1, so the two are not confused.
    int id = 0;
    while (taken(id)) ++id;
    touchSlots_.push_back({key, id});
    return -(id + 1);  // negative: newly made
}

void Window::beginTouch(Input& input, int64_t key, vec2 position) {
    const int slot = touchSlot(input, key, true);
    // Happens when a second mouse button goes down while the first is held: both share kMouseKey
    // and stay one touch.
    if (slot >= 0) return;  // already down
    // The list is copied, changed and handed back through setTouches(), as in the two methods
    // below.
    auto touches = input.touches();
    Touch t;
    t.id = -slot - 1;
    t.position = position;
    t.phase = TouchPhase::Began;
    touches.push_back(t);
    input.setTouches(std::move(touches));
}

void Window::moveTouch(Input& input, int64_t key, vec2 position) {
    const int id = touchSlot(input, key, false);
    // No slot means a mouse moving with no button held, or a finger whose slot was dropped by a
    // pause.
    if (id < 0) return;
    auto touches = input.touches();
    for (Touch& t : touches)
        if (t.id == id && t.phase != TouchPhase::Ended) {
            // Adds up over several events in one poll: moves from 10 to 14 to 20 give 4 + 6 = 10.
            t.delta += position - t.position;
            t.position = position;
            // A touch that began and moved in the same frame stays Began, so game code does not
            // miss its start.
            if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
        }
    input.setTouches(std::move(touches));
}

void Window::releaseTouch(Input& input, int64_t key, vec2 position) {
    const int id = touchSlot(input, key, false);
    if (id < 0) return;
    // The key is freed at once, so the same finger or mouse can start a new touch, while the ended
    // one stays in Input's list for game code to see.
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

// Returns true once a quit or window close was seen, but still drains the whole queue first.
bool Window::pollEvents(Input& input) {
    bool quit = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Listeners get the raw event before Input changes, including kinds handleEvent() ignores.
        for (auto& l : eventListeners) l(e);
        handleEvent(e, input, quit);
    }
    if (controller_) {
        auto* c = static_cast<SDL_GameController*>(controller_);
        for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
            PadAxis axis;
            if (!padAxisOf(static_cast<Uint8>(a), axis)) continue;
            // SDL's range is -32768 to 32767, so full negative comes out just below -1 and is
            // clamped further down.
            float v = SDL_GameControllerGetAxis(c, static_cast<SDL_GameControllerAxis>(a)) / 32767.0f;
            if (axis == PadAxis::LeftY || axis == PadAxis::RightY) v = -v;  // up is positive
            // The cut is not rescaled: a raw 3900 (0.119) becomes 0, while 4000 (0.122) passes as
            // it is.
            if (std::abs(v) < 0.12f) v = 0.0f;                              // stick rest noise
            input.setPadAxis(axis, std::clamp(v, -1.0f, 1.0f));
        }
    }
    updateTilt(input);
    // Asked each time, so resizing and fullscreen switches need no event of their own.
    const auto d = drawableSize();
    graphics().setScreenSize(d.x, d.y);
    return quit;
}

void Window::handleEvent(const SDL_Event& e, Input& input, bool& quit) {
    auto setPaused = [&](bool paused) {
        // Focus loss and going to the background can both arrive for one switch; the engine is
        // told only of the first.
        if (paused == paused_) return;
        paused_ = paused;
        if (paused) {
            // Releases that happen while paused may never arrive, so held keys and touches are
            // dropped now. With the slots gone too, a late move or lift of an old finger finds no
            // slot and is ignored.
            input.clear();
            touchSlots_.clear();
        }
        engine().applicationPause(paused);
    };
    // Mouse positions are in window units; touches and the screen size are in pixels.
    auto pixels = [&](float x, float y) {
        const auto s = size(), d = drawableSize();
        // With 800 window units over 1600 pixels, x = 100 becomes 200. A zero size passes the
        // value through rather than dividing by it.
        return vec2(s.x > 0 ? x * d.x / s.x : x, s.y > 0 ? y * d.y / s.y : y);
    };
    switch (e.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            setPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            setPaused(false);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                focused_ = false;
                setPaused(true);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                focused_ = true;
                setPaused(false);
            } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                quit = true;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            // Held keys repeat their down event; without the repeat test, holding F11 would flip
            // the mode over and over. The key is still passed on to Input below.
            if (down && !e.key.repeat && e.key.keysym.sym == SDLK_F11) setFullscreen(!fullscreen_);
            const Key k = keyOf(e.key.keysym);
            if (k != Key::None && !e.key.repeat) input.setKey(k, down);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:  // the mouse is a touch while a button is held
            if (e.button.which != SDL_TOUCH_MOUSEID)
                beginTouch(input, kMouseKey, pixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                moveTouch(input, kMouseKey, pixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            // The touch ends only when the last button is up, matching beginTouch(), which ignores
            // further buttons.
            if (e.button.which != SDL_TOUCH_MOUSEID && SDL_GetMouseState(nullptr, nullptr) == 0)
                releaseTouch(input, kMouseKey, pixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEWHEEL: {
            // One wheel notch is 0.1, as the game's camera code expects.
            const float y = e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
            // Added to the present value, so several wheel events in one poll sum up: two notches
            // give 0.2.
            input.setAxis("Mouse ScrollWheel", input.axis("Mouse ScrollWheel") + 0.1f * y);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const auto d = drawableSize();
            // SDL gives finger positions as 0 to 1 across the window, so 0.5 on a 1600 pixel width
            // is 800.
            const vec2 p{e.tfinger.x * d.x, e.tfinger.y * d.y};
            if (e.type == SDL_FINGERDOWN)
                beginTouch(input, e.tfinger.fingerId, p);
            else if (e.type == SDL_FINGERMOTION)
                moveTouch(input, e.tfinger.fingerId, p);
            else
                releaseTouch(input, e.tfinger.fingerId, p);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // The event carries a device index rather than an instance id, so the devices are
            // simply scanned again; nothing changes if a controller is already in use.
            openControllers();
            input.setPadConnected(controller_ != nullptr);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Here `which` is an instance id, so unplugging a controller that is not in use has no
            // effect.
            if (e.cdevice.which == controllerId_) {
                SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
                controller_ = nullptr;
                controllerId_ = -1;
                // No release events follow from a closed controller, so buttons and sticks held at
                // that moment would otherwise stay down.
                for (int b = 0; b < static_cast<int>(PadButton::Count); ++b)
                    input.setPad(static_cast<PadButton>(b), false);
                for (int a = 0; a < static_cast<int>(PadAxis::Count); ++a)
                    input.setPadAxis(static_cast<PadAxis>(a), 0.0f);
                openControllers();  // another one may still be plugged in
                input.setPadConnected(controller_ != nullptr);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            PadButton b;
            // `b` has a value only if padButtonOf() returned true, and buttons of other
            // controllers are filtered out first.
            if (e.cbutton.which == controllerId_ && padButtonOf(e.cbutton.button, b))
                input.setPad(b, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        default:
            break;
    }
}

}  // namespace eng
