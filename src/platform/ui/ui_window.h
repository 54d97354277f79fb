// Puts the UI on the window: Dear ImGui's SDL and OpenGL 3 back ends, the renderer overlay that
// draws the game UI, the developer console and the F3 overlay after the 3D scene (and into
// screenshots, laid out for their size), and the window event listener that feeds the console's
// typing. Headless none of this is needed: layout, input and bindings run without it.
#pragma once

namespace eng {

class Renderer;
class Window;

/// Call once the Renderer exists (its GL context current); false, logged, on failure.
bool attachUI(Window& window, Renderer& renderer);
/// Call before the renderer and window go.
void detachUI();

}  // namespace eng
