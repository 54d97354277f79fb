// The SDL window: opening it with its GL context, size and frame pacing, and its own events.
//
// Index
//   [SECTION] Opening and closing: GL context attributes, version check, devices
//   [SECTION] Size, fullscreen, vsync, swap and frame pacing
//   [SECTION] Events: quit, focus and pause, F11; input events go to SdlInput (sdl_input.cpp)
#include "platform/window/window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/window/software_raster_threads.h"

namespace eng {

namespace {

// Names the window whose open() last succeeded. close() clears it only if it still names the
// window being closed, so another window's entry stays.
Window* currentWindow = nullptr;
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR;

}  // namespace

// [SECTION] Opening and closing

Window::Window() = default;
Window::~Window() { close(); }

Window* Window::current() { return currentWindow; }

bool Window::open(const WindowOptions& options, std::string* error) {
    // The SDL error is read before close(), whose own SDL calls could replace it; close() then
    // undoes the steps that had succeeded.
    auto fail = [&](const std::string& what) {
        const std::string msg = what + ": " + SDL_GetError();
        if (error) *error = msg;
        logError(msg);
        close();
        return false;
    };
    if (window_) close();
    // Touches and the mouse each arrive once, not also disguised as the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    adviseSoftwareRasterThreads();  // before the video driver may start the GL driver
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start SDL video");
    // Controllers and sensors are optional extras.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_InitSubSystem(SDL_INIT_SENSOR);

    gles_ = options.gles;
    // SDL keeps GL attributes from one window to the next, so they go back to defaults first. They
    // must be set before SDL_CreateWindow(), which picks the pixel format from them.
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
    // At full size the scene draws straight into the window, with its depth buffer (a scaled or
    // multisampled scene has buffers of its own); no stencil.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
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
    // epoxy needs a current context to answer. The version is ten times the major number plus the
    // minor: 3.3 gives 33, and 4.6 gives 46 and passes. The first comparison is true when the kind
    // is wrong, such as desktop GL with gles_ set. SDL_SetError() puts the version found where
    // fail() reads its detail.
    const int version = epoxy_gl_version();
    if (epoxy_is_desktop_gl() == gles_ || version < (gles_ ? 30 : 33)) {
        SDL_SetError("got %s %d.%d", epoxy_is_desktop_gl() ? "OpenGL" : "OpenGL ES", version / 10, version % 10);
        return fail(std::string("the context is not ") + (gles_ ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " or newer");
    }
    fullscreen_ = options.fullscreen;
    setVsync(options.vsync);
    focused_ = true;
    paused_ = false;
    currentWindow = this;
    input_.openDevices(engine().input);
    logInfo(std::string("window: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    // Zero makes the next waitForNextFrame() return 1/60, so loading between opening and the first
    // frame is not counted as one long frame.
    lastFrameTicks_ = 0;
    return true;
}

// Takes things down in reverse: devices while their subsystems still run, the context before its
// window, the subsystems last. open() also calls it after a partial start; the SDL_WasInit() test
// covers a failure after video started but before a window existed.
void Window::close() {
    input_.closeDevices();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    const bool wasOpen = window_ || context_;
    context_ = nullptr;
    window_ = nullptr;
    if (currentWindow == this) currentWindow = nullptr;
    if (wasOpen || SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(kSubsystems);
}

// [SECTION] Size, fullscreen, vsync, swap and frame pacing

const char* Window::glslVersion() const { return gles_ ? "#version 300 es" : "#version 330 core"; }

glm::ivec2 Window::size() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

// fullscreen_ changes only when SDL reports success, so a refused switch does not leave the F11
// toggle working from the wrong state.
void Window::setFullscreen(bool on) {
    if (!window_) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullscreen_ = on;
    else
        logWarning(std::string("fullscreen: ") + SDL_GetError());
}

// vsync_ keeps what was asked for, even where the driver refuses it. Only a failed request to turn
// it on is logged.
void Window::setVsync(bool on) {
    vsync_ = on;
    if (window_ && SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on)
        logInfo(std::string("vsync unavailable: ") + SDL_GetError());
}

void Window::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

// Measures from the previous call's end, so the game's own work counts towards the frame. With a
// target of 60 and 1,000,000,000 ticks a second, a frame lasts 16,666,666 ticks; after 10 ms of
// work 6,666,666 remain, ms is 6, the thread sleeps about 5 ms and spins for the rest. A late
// frame skips the wait, and a target of 0 or less sets no limit.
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
            const auto ms = static_cast<Uint32>((due - now) * 1000 / freq);
            if (ms > 1) SDL_Delay(ms - 1);  // sleep most of it, then spin for precision
            while ((now = SDL_GetPerformanceCounter()) < due) {
            }
        }
    }
    // In whole microseconds: a replay keeps a frame's duration in a byte or two (recording_file.h).
    const double us = std::round(static_cast<double>(now - lastFrameTicks_) * 1e6 / static_cast<double>(freq));
    const float dt = static_cast<float>(us / 1e6);
    // The unrounded counter is kept, so rounding dt does not move the next deadline.
    lastFrameTicks_ = now;
    return dt;
}

// [SECTION] Events

bool Window::pollEvents(Input& input) {
    // Quitting does not cut the loop short: the remaining events are still delivered and the
    // devices sampled before the caller hears of it.
    bool quit = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        for (auto& l : eventListeners) l(e);
        handleEvent(e, input, quit);
    }
    input_.sample(input);
    return quit;
}

void Window::handleEvent(const SDL_Event& e, Input& input, bool& quit) {
    // Focus loss and going to the background can both arrive for one interruption; the early
    // return lets only a change of state reach applicationPause(). Input and touch slots are
    // cleared before that call, so no slot outlives its touch.
    auto setPaused = [&](bool paused) {
        if (paused == paused_) return;
        paused_ = paused;
        if (paused) {
            input.clear();
            input_.releaseTouches();
        }
        engine().applicationPause(paused);
    };
    switch (e.type) {
        case SDL_QUIT:
            quit = true;
            return;
        case SDL_APP_WILLENTERBACKGROUND:
            setPaused(true);
            return;
        case SDL_APP_DIDENTERFOREGROUND:
            setPaused(false);
            return;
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
            return;
        case SDL_KEYDOWN:
            // Key repeats are ignored, or holding F11 would keep switching back and forth. The
            // event still goes on to SdlInput below.
            if (!e.key.repeat && e.key.keysym.sym == SDLK_F11) setFullscreen(!fullscreen_);
            break;
        default:
            break;
    }
    input_.handle(e, input, size(), drawableSize());
}

}  // namespace eng
