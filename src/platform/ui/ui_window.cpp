#include "platform/ui/ui_window.h"

#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/renderer.h"
#include "platform/ui/dev_overlay.h"
#include "platform/ui/imgui_host.h"
#include "platform/ui/ui_system.h"
#include "platform/window/window.h"

namespace eng {

namespace {
struct Attached {
    Window* window = nullptr;
    Renderer* renderer = nullptr;
    int overlay = -1;
    size_t listener = 0;
};
Attached attached;

// This ImGui back end keeps only whether a key is held, read once a frame: a key pressed and
// released between two frames (a quick tap at 10 fps, or a scripted key) was never seen, so
// Return and Backspace did nothing in the console. A release that arrives in the same frame as
// its press reaches ImGui one frame later.
struct KeyTaps {
    std::vector<SDL_Scancode> downThisFrame;
    std::vector<SDL_Event> heldUntilNextFrame;
    std::vector<SDL_Event> releaseNow;

    void onEvent(const SDL_Event& e) {
        if (e.type == SDL_KEYDOWN) {
            downThisFrame.push_back(e.key.keysym.scancode);
        } else if (e.type == SDL_KEYUP && std::find(downThisFrame.begin(), downThisFrame.end(),
                                                    e.key.keysym.scancode) != downThisFrame.end()) {
            heldUntilNextFrame.push_back(e);
            return;
        }
        ImGui_ImplSDL2_ProcessEvent(&e);
    }
    /// At the start of each UI frame, before ImGui reads the keys.
    void newFrame() {
        for (const SDL_Event& e : releaseNow) ImGui_ImplSDL2_ProcessEvent(&e);
        releaseNow.swap(heldUntilNextFrame);
        heldUntilNextFrame.clear();
        downThisFrame.clear();
    }
};
KeyTaps keyTaps;
}  // namespace

bool attachUI(Window& window, Renderer& renderer) {
    if (attached.window) return true;
    imgui::ensureContext();
    if (!ImGui_ImplSDL2_InitForOpenGL(window.sdlWindow(), window.glContext())) {
        logError("UI: the ImGui SDL back end did not start");
        return false;
    }
    if (!ImGui_ImplOpenGL3_Init(window.glslVersion())) {
        ImGui_ImplSDL2_Shutdown();
        logError("UI: the ImGui OpenGL back end did not start");
        return false;
    }
    attached.window = &window;
    attached.renderer = &renderer;
    keyTaps = {};
    window.eventListeners.push_back([](const SDL_Event& e) { keyTaps.onEvent(e); });
    // While the console or a text field takes the typing, no key press drives the game (the
    // console's own key still closes it).
    window.input().keyboardTaken = [](Key k) {
        return k != Key::Backquote && (devOverlay().wantsKeyboard() || ImGui::GetIO().WantTextInput);
    };
    attached.listener = window.eventListeners.size() - 1;
    ui().setBackend({[] {
                         keyTaps.newFrame();
                         ImGui_ImplOpenGL3_NewFrame();
                         ImGui_ImplSDL2_NewFrame();
                     },
                     [](ImDrawData* data) {
                         ImGui_ImplOpenGL3_RenderDrawData(data);
                         // The packaged back end is built for desktop GL; on GL ES it also sets
                         // desktop-only state (polygon mode), which only raises GL_INVALID_ENUM.
                         // Drop those so the renderer's own error checks stay meaningful.
                         if (attached.window && attached.window->gles())
                             while (glGetError() != GL_NO_ERROR) {
                             }
                     }});
    attached.overlay = renderer.addOverlay(
        [](const OverlayTarget& t) { ui().draw(vec2(static_cast<float>(t.width), static_cast<float>(t.height))); });
    ui().installHooks();
    return true;
}

void detachUI() {
    if (!attached.window) return;
    attached.renderer->removeOverlay(attached.overlay);
    auto& listeners = attached.window->eventListeners;
    if (attached.listener < listeners.size()) listeners.erase(listeners.begin() + static_cast<long>(attached.listener));
    attached.window->input().keyboardTaken = nullptr;
    ui().setBackend({});
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    attached = {};
}

}  // namespace eng
