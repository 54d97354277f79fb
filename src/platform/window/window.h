// Window: the SDL2 window with its OpenGL 3.3 core (or, with `gles`, OpenGL ES 3.0) context, and
// the source of input. Works under SDL_VIDEODRIVER=offscreen (EGL + llvmpipe) with no display.
//
// A frame in the windowed game:
//     eng::Window window;
//     if (!window.open(options, &error)) ...
//     eng::Renderer renderer(window);                   // joins engine().hooks.render; takes
//                                                       // the screen size from the window
//     while (!window.pollEvents(eng::engine().input))   // true once quitting is asked for
//         eng::engine().frame(window.waitForNextFrame()); // rendering and swap happen inside
//
// Input: pollEvents() hands input events to SdlInput (sdl_input.h), which says what they become.
// The window itself handles quitting and F11 (fullscreen); losing and regaining focus (or going
// to the background) reports application pause and resume through engine().applicationPause()
// and releases held input.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/window/sdl_input.h"

struct SDL_Window;
union SDL_Event;

namespace eng {

class Input;

struct WindowOptions {
    std::string title = "Tractor";
    int width = 1280;
    int height = 720;
    bool gles = false;        ///< OpenGL ES 3.0 instead of OpenGL 3.3 core
    bool fullscreen = false;  ///< desktop fullscreen
    bool vsync = true;
    bool resizable = true;
    bool hidden = false;  ///< no visible window (tests, benchmarks)
};

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// The open window, or nullptr (headless).
    static Window* current();

    /// Opens the window and makes its GL context current; false with a message on failure.
    bool open(const WindowOptions& options, std::string* error = nullptr);
    void close();
    bool isOpen() const { return window_ != nullptr; }

    /// Reads pending events into `input`; true when the user asked to quit.
    bool pollEvents(Input& input);
    /// Sleeps so that frames keep engine().targetFrameRate (when set), then returns the real
    /// seconds since the previous call (the first call returns 1/60).
    float waitForNextFrame();
    void swap();

    /// Window size in screen units and drawable size in pixels.
    glm::ivec2 size() const;
    glm::ivec2 drawableSize() const;
    void setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    void setVsync(bool on);
    bool vsync() const { return vsync_; }
    bool focused() const { return focused_; }

    /// OpenGL ES context (true) or desktop core (false).
    bool gles() const { return gles_; }
    /// "#version 330 core" or "#version 300 es", for shader sources (and the ImGui backend).
    const char* glslVersion() const;
    SDL_Window* sdlWindow() const { return window_; }
    void* glContext() const { return context_; }

    /// Called with every SDL event before the window handles it (e.g. the ImGui backend).
    std::vector<std::function<void(const SDL_Event&)>> eventListeners;
    /// What the window's input events become (SdlInput::keyboardTaken: who has the keyboard).
    SdlInput& input() { return input_; }

private:
    void handleEvent(const SDL_Event& e, Input& input, bool& quit);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool gles_ = false;
    bool fullscreen_ = false;
    bool vsync_ = true;
    bool focused_ = true;
    bool paused_ = false;
    SdlInput input_;
    uint64_t lastFrameTicks_ = 0;
};

}  // namespace eng
