// Drawing helpers of the game UI on Dear ImGui draw lists: images (shapes, icons, soft shadows,
// partial fills), texts (alignment, wrapping, outline, shadow), polylines and vertex
// post-processing.
#pragma once

#include <imgui.h>

#include <string_view>

#include "platform/core/math.h"
#include "platform/ui/ui_layout.h"

namespace eng {

class Image;
class Polyline;
class Text;
class TextBake;

namespace uidraw {

ImU32 toU32(const Color& c);
Color mul(const Color& a, const Color& b);

/// Draws an image into `dl` in layout space; `tint` multiplies its colour.
void image(ImDrawList* dl, const Image& img, const ScreenRect& r, float scale, const Color& tint);
/// Draws a text into `dl` in layout space; with `bake`, its outlined or shadowed lines as
/// baked quads where they stay the same (layout space must then be screen space).
void text(ImDrawList* dl, const Text& t, const ScreenRect& r, float scale, const Color& tint, TextBake* bake = nullptr);
/// Draws a polyline into `dl` in layout space, cut off at its rectangle.
void polyline(ImDrawList* dl, const Polyline& line, const ScreenRect& r, float scale, const Color& tint);
/// Draws a vector icon in the square box at `min` of side `size`; false for an unknown name.
bool icon(ImDrawList* dl, std::string_view name, ImVec2 min, float size, ImU32 col);
/// A soft shadow of a rounded rectangle (or ellipse), `blur` pixels wide.
void softShadow(ImDrawList* dl, const ScreenRect& r, float rounding, bool ellipse, float blur, ImU32 col);

/// The GL texture of a renderer texture name as an ImGui texture id; null headless or unknown.
ImTextureID rendererTexture(std::string_view name);

/// Moves the vertices written since `firstVertex` through `m`.
void transformVertices(ImDrawList* dl, int firstVertex, const Affine2& m);

}  // namespace uidraw
}  // namespace eng
