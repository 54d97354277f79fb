// The Dear ImGui context and its font atlas (DejaVu Sans regular and bold for the game UI, a
// small face for the developer windows). Made on first use; needs no GL, so layout and the draw
// pass run headless. The GL back end (ui_gl.cpp) uploads the atlas once a window exists.
#pragma once

struct ImFont;

namespace eng::imgui {

/// Creates the context and fonts once.
void ensureContext();
/// Face for game texts, baked large and scaled down when drawn.
ImFont* gameFont(bool bold);
/// Face of the developer console and the F3 overlay.
ImFont* devFont();

}  // namespace eng::imgui
