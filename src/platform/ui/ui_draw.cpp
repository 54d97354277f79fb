// Draw pass of the game UI and the drawing of images, polylines and texts.
#include "platform/ui/ui_draw.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dev_overlay.h"
#include "platform/ui/image.h"
#include "platform/ui/imgui_host.h"
#include "platform/ui/polyline.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/text_bake.h"
#include "platform/ui/ui_system.h"

namespace eng {

namespace uidraw {

// [SECTION] colours and vertices

ImU32 toU32(const Color& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                                                 std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a, 0.0f, 1.0f)));
}

// Alpha multiplies too, so mul(x, Color{1, 1, 1, a}) fades a colour without changing its hue;
// outlines and shadows use it to follow the alpha of their graphic.
Color mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Moves vertices in place, from `firstVertex` to the end of the buffer. The caller must note
// VtxBuffer.Size before drawing and pass the same list here, or vertices of earlier nodes get
// moved too.
void transformVertices(ImDrawList* dl, int firstVertex, const Affine2& m) {
    if (m.identity) return;
    for (int i = firstVertex; i < dl->VtxBuffer.Size; ++i) {
        ImVec2& p = dl->VtxBuffer[i].pos;
        const vec2 q = m.apply(vec2(p.x, p.y));
        p = ImVec2(q.x, q.y);
    }
}

namespace {

ImVec2 iv(vec2 v) { return ImVec2(v.x, v.y); }

/// Scales the vertices since `first` about `c` (circles drawn round, then made elliptic).
void scaleVertices(ImDrawList* dl, int first, ImVec2 c, float sx, float sy) {
    if (sx == 1.0f && sy == 1.0f) return;
    for (int i = first; i < dl->VtxBuffer.Size; ++i) {
        ImVec2& p = dl->VtxBuffer[i].pos;
        p = ImVec2(c.x + (p.x - c.x) * sx, c.y + (p.y - c.y) * sy);
    }
}

/// Shades the vertices since `first` from `top` to `bottom` times their colour, over [y0, y1].
void shadeVertical(ImDrawList* dl, int first, float y0, float y1, float top, float bottom) {
    // The floor of one pixel keeps the division below defined for a flat shape.
    const float h = std::max(1.0f, y1 - y0);
    for (int i = first; i < dl->VtxBuffer.Size; ++i) {
        ImDrawVert& v = dl->VtxBuffer[i];
        // Anti-aliasing puts some vertices slightly outside [y0, y1]; the clamp gives those the
        // shade of the nearest end.
        const float t = std::clamp((v.pos.y - y0) / h, 0.0f, 1.0f);
        // With top 1.14 and bottom 0.84, a vertex halfway down (t = 0.5) gets the factor 0.99.
        // Alpha is left as it is.
        const float f = top + (bottom - top) * t;
        ImVec4 c = ImGui::ColorConvertU32ToFloat4(v.col);
        c.x = std::min(1.0f, c.x * f);
        c.y = std::min(1.0f, c.y * f);
        c.z = std::min(1.0f, c.z * f);
        v.col = ImGui::ColorConvertFloat4ToU32(c);
    }
}

// [SECTION] partial fills: the drawn triangles are clipped to the filled region

struct HalfPlane {
    vec2 n;  // keeps points with dot(n, p) <= c
    float c;
};
using Piece = std::vector<HalfPlane>;  // a convex region

// Position, texture coordinate and colour are all interpolated, so a cut edge keeps the image and
// the shading of the uncut triangle. Colours are unpacked to floats first because the packed
// channels cannot be mixed as one integer.
ImDrawVert lerpVert(const ImDrawVert& a, const ImDrawVert& b, float t) {
    ImDrawVert v;
    v.pos = ImVec2(a.pos.x + (b.pos.x - a.pos.x) * t, a.pos.y + (b.pos.y - a.pos.y) * t);
    v.uv = ImVec2(a.uv.x + (b.uv.x - a.uv.x) * t, a.uv.y + (b.uv.y - a.uv.y) * t);
    const ImVec4 ca = ImGui::ColorConvertU32ToFloat4(a.col), cb = ImGui::ColorConvertU32ToFloat4(b.col);
    v.col = ImGui::ColorConvertFloat4ToU32(
        ImVec4(ca.x + (cb.x - ca.x) * t, ca.y + (cb.y - ca.y) * t, ca.z + (cb.z - ca.z) * t, ca.w + (cb.w - ca.w) * t));
    return v;
}

// Cuts a convex polygon by one half-plane: walks the edges, keeps the inside points and adds a new
// point wherever an edge crosses the border. The result ends up in `poly`, in the same winding;
// `tmp` is scratch space whose contents mean nothing afterwards.
void clipPolygon(std::vector<ImDrawVert>& poly, const HalfPlane& h, std::vector<ImDrawVert>& tmp) {
    tmp.clear();
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const ImDrawVert& a = poly[i];
        const ImDrawVert& b = poly[(i + 1) % n];
        // Signed distances to the border, scaled by the length of n: zero or less is inside, so a
        // point exactly on the border is kept.
        const float da = h.n.x * a.pos.x + h.n.y * a.pos.y - h.c;
        const float db = h.n.x * b.pos.x + h.n.y * b.pos.y - h.c;
        if (da <= 0) tmp.push_back(a);
        // One distance is above zero and the other is not, so da - db cannot be zero. For da = -2
        // and db = 6, t is -2 / -8 = 0.25, a quarter of the way from a to b.
        if ((da <= 0) != (db <= 0)) tmp.push_back(lerpVert(a, b, da / (da - db)));
    }
    // Swapping hands over the result without copying and lets both buffers keep their capacity for
    // the next cut.
    poly.swap(tmp);
}

// Describes the filled part as convex pieces for clipInto. A linear fill needs one half-plane; a
// radial one is split into wedges of at most 90 degrees, because a sector wider than 180 degrees
// is not convex and cannot be an intersection of half-planes.
std::vector<Piece> fillRegion(const Image& img, const ScreenRect& r, float fill) {
    std::vector<Piece> pieces;
    const vec2 s = r.size();
    switch (img.fillMethod) {
        case FillMethod::Horizontal:
            // Origin 1 fills from the right, other values from the left. For x from 100 to 300 and
            // a fill of 0.25, origin 1 keeps x >= 250 (written as -x <= -250) and the others keep
            // x <= 150.
            if (img.fillOrigin == 1)
                pieces.push_back({{vec2(-1, 0), -(r.max.x - fill * s.x)}});
            else
                pieces.push_back({{vec2(1, 0), r.min.x + fill * s.x}});
            break;
        case FillMethod::Vertical:
            // Screen y grows downwards, so origin 1 keeps the upper part, measured from r.min.y,
            // and other values keep the lower part, measured from r.max.y.
            if (img.fillOrigin == 1)
                pieces.push_back({{vec2(0, 1), r.min.y + fill * s.y}});
            else
                pieces.push_back({{vec2(0, -1), -(r.max.y - fill * s.y)}});
            break;
        case FillMethod::Radial360: {
            // Angles on screen (y down), so growing angles turn clockwise as seen.
            static const float origins[4] = {90.0f, 0.0f, -90.0f, 180.0f};  // bottom, right, top, left
            // An origin outside 0 to 3 is clamped so that it cannot index past the table.
            const float a0 = origins[std::clamp(img.fillOrigin, 0, 3)];
            const float sweep = fill * 360.0f;
            // A counter-clockwise fill covers the angles that end at the origin instead of
            // starting there. From the bottom (90) with a fill of 0.25, clockwise covers 90 to
            // 180, towards the left, and counter-clockwise covers 0 to 90, towards the right.
            float from = img.fillClockwise ? a0 : a0 - sweep;
            const float to = from + sweep;
            const vec2 c = r.center();
            // The small tolerance stops float rounding from adding a sliver of a wedge once the
            // sweep is complete.
            while (from < to - 1e-4f) {
                const float next = std::min(to, from + 90.0f);
                const vec2 d0(std::cos(glm::radians(from)), std::sin(glm::radians(from)));
                const vec2 d1(std::cos(glm::radians(next)), std::sin(glm::radians(next)));
                // n0 keeps the side of growing angles from d0 and n1 the side of falling angles
                // from d1. For 0 to 90 degrees they are (0, -1) and (-1, 0), which keeps the
                // points right of and below the centre.
                const vec2 n0(d0.y, -d0.x), n1(-d1.y, d1.x);
                // Both borders pass through the centre, so c is the dot product of the normal with
                // it. Neighbouring wedges share a border but do not overlap, so translucent pixels
                // are not blended twice.
                pieces.push_back({{n0, glm::dot(n0, c)}, {n1, glm::dot(n1, c)}});
                from = next;
            }
            break;
        }
    }
    // A fill method without a case above gives no pieces, and clipInto then draws nothing.
    return pieces;
}

// Hands out one shared list that is emptied on each call, so its contents last just until the next
// call. The reset also clears the texture and clip stacks, which is why both are pushed again.
ImDrawList* scratchList() {
    static ImDrawList* list = nullptr;
    if (!list) list = IM_NEW(ImDrawList)(ImGui::GetDrawListSharedData());
    list->_ResetForNewFrame();
    list->PushTextureID(ImGui::GetIO().Fonts->TexID);
    list->PushClipRectFullScreen();
    return list;
}

/// Copies the triangles of `src` into `dst`, keeping only what lies in one of `pieces`.
void clipInto(ImDrawList* dst, const ImDrawList* src, const std::vector<Piece>& pieces) {
    // Every triangle is cut against every piece separately. The buffers are static to keep their
    // capacity from one triangle to the next.
    static std::vector<ImDrawVert> poly, tmp;
    // The texture of a source command is not carried over: the triangles go out with whatever
    // texture is current on `dst`, so the caller has to push the right one.
    for (const ImDrawCmd& cmd : src->CmdBuffer) {
        for (unsigned e = 0; e + 2 < cmd.ElemCount; e += 3) {
            for (const Piece& piece : pieces) {
                poly.clear();
                // Indices count from the VtxOffset of their command, so it must be added to reach
                // the right vertex.
                for (int k = 0; k < 3; ++k)
                    poly.push_back(src->VtxBuffer[cmd.VtxOffset + src->IdxBuffer[cmd.IdxOffset + e + k]]);
                for (const HalfPlane& h : piece) {
                    clipPolygon(poly, h, tmp);
                    // Fewer than three points means nothing is left inside; further cuts cannot
                    // bring any back, and the check below skips the piece.
                    if (poly.size() < 3) break;
                }
                if (poly.size() < 3) continue;
                const int n = static_cast<int>(poly.size());
                // A convex polygon of n points makes n - 2 triangles. A triangle cut by the two
                // borders of a wedge has at most five points, so at most three triangles and nine
                // indices.
                dst->PrimReserve((n - 2) * 3, n);
                // Read after PrimReserve, which may start a new vertex offset and restart the
                // index at zero, and before PrimWriteVtx, which advances it.
                const ImDrawIdx base = static_cast<ImDrawIdx>(dst->_VtxCurrentIdx);
                for (const ImDrawVert& v : poly) dst->PrimWriteVtx(v.pos, v.uv, v.col);
                for (int i = 1; i + 1 < n; ++i) {
                    dst->PrimWriteIdx(base);
                    dst->PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
                    dst->PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
                }
            }
        }
    }
}

// [SECTION] shapes

enum class Shape { Rect, Ellipse, Ring, Gradient, Icon };

// A panel's fill is shaded from lighter at the top to darker at the bottom.
constexpr float kPanelTop = 1.14f, kPanelBottom = 0.84f;

// An empty name counts as a plain rectangle. Any name not listed here is treated as an icon and
// passed on by name to icon().
Shape shapeOf(const std::string& name) {
    if (name.empty() || name == "Solid" || name == "Rounded" || name == "Panel" || name == "Pill") return Shape::Rect;
    if (name == "Circle") return Shape::Ellipse;
    if (name == "Ring") return Shape::Ring;
    if (name == "Gradient") return Shape::Gradient;
    return Shape::Icon;
}

// Returns the corner radius in pixels. A pill takes half its shorter side (30 for 200 x 60);
// rounded shapes and panels take the scaled radius, capped at that half so that opposite corners
// cannot overlap.
float roundingOf(const Image& img, const ScreenRect& r, float scale) {
    const std::string& n = img.sprite.name;
    const float half = 0.5f * std::min(r.size().x, r.size().y);
    if (n == "Pill") return half;
    if (n == "Rounded" || n == "Panel") return std::clamp(img.cornerRadius * scale, 0.0f, half);
    return 0.0f;
}

/// Triangles filling the convex polygon of the `n` vertices from `first`.
void fan(ImDrawList* dl, ImDrawIdx first, int n) {
    // Writes (n - 2) * 3 indices, which the caller must have reserved along with the vertices.
    for (int i = 1; i + 1 < n; ++i) {
        dl->PrimWriteIdx(first);
        dl->PrimWriteIdx(static_cast<ImDrawIdx>(first + i));
        dl->PrimWriteIdx(static_cast<ImDrawIdx>(first + i + 1));
    }
}

/// Triangles between two closed contours of `n` vertices each (from `in` and from `out`).
void strip(ImDrawList* dl, int in, int out, int n) {
    // Writes n * 6 indices: two triangles for each side of the contour. Point i of one contour
    // must lie opposite point i of the other, or the band twists.
    for (int i = 0; i < n; ++i) {
        // The wrap joins the last point back to the first and closes the band.
        const int j = (i + 1) % n;
        const ImDrawIdx a = static_cast<ImDrawIdx>(in + i), b = static_cast<ImDrawIdx>(in + j);
        const ImDrawIdx oa = static_cast<ImDrawIdx>(out + i), ob = static_cast<ImDrawIdx>(out + j);
        dl->PrimWriteIdx(a);
        dl->PrimWriteIdx(b);
        dl->PrimWriteIdx(ob);
        dl->PrimWriteIdx(a);
        dl->PrimWriteIdx(ob);
        dl->PrimWriteIdx(oa);
    }
}

/// A translucent fill over its soft shadow, blended as one layer: where both are, the colour
/// the shadow and the fill over it make together (straight alpha, as the UI blends), around it
/// the shadow alone. The same picture as the shadow and then the fill, with each of the fill's
/// pixels blended once instead of twice. `outline` is the fill's outline as ImGui draws it
/// (clockwise on screen); the soft edge follows ImGui's own. The shadow reaches `shrink` pixels
/// in and `grow` pixels out of the outline moved by `offset`, which must keep its inside within
/// the fill (drawShape checks). `shadeTop` and `shadeBottom` shade the fill over [y0, y1] as a
/// panel's is.
void shadowedFill(ImDrawList* dl, const std::vector<ImVec2>& outline, float shrink, float grow, vec2 offset, ImU32 fill,
                  ImU32 shadow, float y0, float y1, float shadeTop, float shadeBottom) {
    const int n = static_cast<int>(outline.size());
    // Outward normals at the points, as ImGui's anti-aliased fills make them (mitred).
    static std::vector<ImVec2> edge, normal;
    edge.resize(outline.size());
    normal.resize(outline.size());
    for (int i = 0; i < n; ++i) {
        const ImVec2 a = outline[static_cast<size_t>(i)], b = outline[static_cast<size_t>((i + 1) % n)];
        vec2 d(b.x - a.x, b.y - a.y);
        const float len2 = glm::dot(d, d);
        if (len2 > 0.0f) d /= std::sqrt(len2);
        edge[static_cast<size_t>(i)] = ImVec2(d.y, -d.x);
    }
    for (int i = 0; i < n; ++i) {
        const ImVec2 e0 = edge[static_cast<size_t>((i + n - 1) % n)], e1 = edge[static_cast<size_t>(i)];
        vec2 m((e0.x + e1.x) * 0.5f, (e0.y + e1.y) * 0.5f);
        const float d2 = glm::dot(m, m);
        if (d2 > 0.000001f) m *= std::min(1.0f / d2, 100.0f);
        normal[static_cast<size_t>(i)] = ImVec2(m.x, m.y);
    }
    auto at = [&](int i, float out, vec2 move) {
        const ImVec2 p = outline[static_cast<size_t>(i)], m = normal[static_cast<size_t>(i)];
        return ImVec2(p.x + m.x * out + move.x, p.y + m.y * out + move.y);
    };
    const ImVec4 p = ImGui::ColorConvertU32ToFloat4(fill), k = ImGui::ColorConvertU32ToFloat4(shadow);
    const float h = std::max(1.0f, y1 - y0);
    auto blend = [&](ImVec2 v, float fillAlpha, float shadowAlpha) {
        const float t = std::clamp((v.y - y0) / h, 0.0f, 1.0f);
        const float f = shadeTop + (shadeBottom - shadeTop) * t;
        const float a = fillAlpha + shadowAlpha - fillAlpha * shadowAlpha;
        if (a <= 0.0f) return ImGui::ColorConvertFloat4ToU32(ImVec4(k.x, k.y, k.z, 0.0f));
        const float wf = fillAlpha / a, ws = (1.0f - fillAlpha) * shadowAlpha / a;
        return ImGui::ColorConvertFloat4ToU32(ImVec4(std::min(1.0f, p.x * f) * wf + k.x * ws,
                                                     std::min(1.0f, p.y * f) * wf + k.y * ws,
                                                     std::min(1.0f, p.z * f) * wf + k.z * ws, a));
    };
    // The shadow fades from full strength at its inside to nothing at its outside.
    auto shadowAt = [&](ImVec2 v, int i) {
        const ImVec2 in = at(i, -shrink, offset), out = at(i, grow, offset);
        const vec2 a(in.x, in.y), b(out.x, out.y), q(v.x, v.y);
        const float len2 = std::max(glm::dot(b - a, b - a), 1e-6f);
        return k.w * (1.0f - std::clamp(glm::dot(q - a, b - a) / len2, 0.0f, 1.0f));
    };
    const float fringe = 0.5f * dl->_FringeScale;
    const ImVec2 uv = ImGui::GetDrawListSharedData()->TexUvWhitePixel;
    // Contours from the inside out: the shadow's inside, the fill's soft edge (inside, middle,
    // outside: colours between two of different alpha do not blend linearly, so the edge gets
    // a middle one), the shadow's outside.
    dl->PrimReserve((n - 2) * 3 + 4 * n * 6, 5 * n);
    const int base = static_cast<int>(dl->_VtxCurrentIdx);
    for (int i = 0; i < n; ++i) dl->PrimWriteVtx(at(i, -shrink, offset), uv, blend(at(i, -shrink, offset), p.w, k.w));
    for (const float e : {-1.0f, 0.0f, 1.0f})
        for (int i = 0; i < n; ++i) {
            const ImVec2 v = at(i, e * fringe, vec2(0.0f));
            dl->PrimWriteVtx(v, uv, blend(v, p.w * (1.0f - e) * 0.5f, shadowAt(v, i)));
        }
    for (int i = 0; i < n; ++i) dl->PrimWriteVtx(at(i, grow, offset), uv, blend(at(i, grow, offset), 0.0f, 0.0f));
    fan(dl, static_cast<ImDrawIdx>(base), n);
    for (int c = 0; c < 4; ++c) strip(dl, base + c * n, base + (c + 1) * n, n);
}

/// The outline ImGui fills for a rounded rectangle or an ellipse (a circle of `segments`
/// stretched), and the corner radius it rounds with (ImGui keeps it a pixel under half the side).
float fillOutline(ImDrawList* dl, const ScreenRect& r, float rounding, bool ellipse, int segments,
                  std::vector<ImVec2>& out) {
    const vec2 sz = r.size();
    const float half = 0.5f * std::min(sz.x, sz.y);
    float radius = 0.0f;
    if (ellipse) {
        const ImVec2 c = iv(r.center());
        dl->PathArcTo(c, half, 0.0f, 2.0f * IM_PI * static_cast<float>(segments - 1) / static_cast<float>(segments),
                      segments - 1);
        for (ImVec2& p : dl->_Path)
            p = ImVec2(c.x + (p.x - c.x) * sz.x / (2 * half), c.y + (p.y - c.y) * sz.y / (2 * half));
        radius = half;
    } else {
        dl->PathRect(iv(r.min), iv(r.max), rounding);
        radius = std::min(rounding, half - 1.0f);
    }
    out.assign(dl->_Path.begin(), dl->_Path.end());
    dl->PathClear();
    return radius;
}

void drawShape(ImDrawList* dl, const Image& img, const ScreenRect& r, float scale, const Color& c) {
    const ImU32 col = toU32(c);
    const std::string& name = img.sprite.name;
    const Shape shape = shapeOf(name);
    const float rounding = roundingOf(img, r, scale);
    const float outline = img.outlineWidth * scale;
    const ImU32 outlineCol = toU32(mul(img.outlineColor, Color{1, 1, 1, c.a}));

    const vec2 sz = r.size();
    const float rad = 0.5f * std::min(sz.x, sz.y);
    const int segs = std::clamp(static_cast<int>(rad * 0.6f), 24, 96);
    const bool panel = name == "Panel";
    bool filled = false;  // the fill went out with its shadow
    if (img.shadowSize > 0.0f && shape != Shape::Icon) {
        const vec2 off(img.shadowOffset.x * scale, -img.shadowOffset.y * scale);
        const ScreenRect sr{r.min + off, r.max + off};
        const float blur = img.shadowSize * scale;
        const ImU32 shadowCol = toU32(mul(img.shadowColor, Color{1, 1, 1, c.a}));
        const bool ellipse = shape == Shape::Ellipse || shape == Shape::Ring;
        const float grow = blur * 0.5f, shrink = std::min(blur * 0.5f, rad);
        // One layer where the fill covers the shadow's inside: its offset under the blur's
        // half, and round corners the shadow's inside can follow.
        if ((shape == Shape::Rect || shape == Shape::Ellipse) && (col & IM_COL32_A_MASK) != 0 &&
            (shadowCol & IM_COL32_A_MASK) != 0 && glm::length(off) + 0.5f < shrink && rad > 0.0f) {
            static std::vector<ImVec2> path;
            const float corner = fillOutline(dl, r, rounding, ellipse, segs, path);
            filled = ellipse || corner >= shrink + 0.5f;
            if (filled)
                shadowedFill(dl, path, shrink, grow, off, col, shadowCol, r.min.y, r.max.y, panel ? kPanelTop : 1.0f,
                             panel ? kPanelBottom : 1.0f);
        }
        if (!filled) softShadow(dl, sr, rounding, ellipse, blur, shadowCol);
    }
    switch (shape) {
        case Shape::Rect: {
            const int first = dl->VtxBuffer.Size;
            if (!filled) dl->AddRectFilled(iv(r.min), iv(r.max), col, rounding);
            if (panel) {
                if (!filled) shadeVertical(dl, first, r.min.y, r.max.y, kPanelTop, kPanelBottom);
                const float inset = std::max(1.0f, scale);
                dl->AddRect(iv(r.min + vec2(inset)), iv(r.max - vec2(inset)), toU32(Color{1, 1, 1, 0.16f * c.a}),
                            std::max(0.0f, rounding - inset), 0, 1.5f * inset);
            }
            if (outline > 0.0f)
                dl->AddRect(iv(r.min + vec2(outline * 0.5f)), iv(r.max - vec2(outline * 0.5f)), outlineCol,
                            std::max(0.0f, rounding - outline * 0.5f), 0, outline);
            break;
        }
        case Shape::Ellipse:
        case Shape::Ring: {
            if (rad <= 0.0f) return;
            const ImVec2 ctr = iv(r.center());
            const int first = dl->VtxBuffer.Size;
            if (shape == Shape::Ellipse) {
                if (!filled) dl->AddCircleFilled(ctr, rad, col, segs);
                if (outline > 0.0f) dl->AddCircle(ctr, rad - outline * 0.5f, outlineCol, segs, outline);
            } else {
                const float thick = rad * 0.36f;
                dl->AddCircle(ctr, rad - thick * 0.5f, col, segs, thick);
            }
            scaleVertices(dl, first, ctr, sz.x / (2 * rad), sz.y / (2 * rad));
            break;
        }
        case Shape::Gradient: {
            Color clear = c;
            clear.a = 0.0f;
            const ImU32 bottom = toU32(clear);
            dl->AddRectFilledMultiColor(iv(r.min), iv(r.max), col, col, bottom, bottom);
            break;
        }
        case Shape::Icon: {
            const float side = std::min(sz.x, sz.y);
            const ImVec2 at(r.center().x - side * 0.5f, r.center().y - side * 0.5f);
            if (img.shadowSize > 0.0f) {
                const vec2 off(img.shadowOffset.x * scale, -img.shadowOffset.y * scale);
                icon(dl, name, ImVec2(at.x + off.x, at.y + off.y), side,
                     toU32(mul(img.shadowColor, Color{1, 1, 1, c.a})));
            }
            icon(dl, name, at, side, col);
            break;
        }
    }
}

}  // namespace

// Draws a solid core inside the outline and a band around it whose vertex colours fade to
// transparent, so the blur costs no texture. It spans `blur` pixels, half inside and half outside
// the outline, unless the shape is too small for the inner half.
void softShadow(ImDrawList* dl, const ScreenRect& r, float rounding, bool ellipse, float blur, ImU32 col) {
    if ((col & IM_COL32_A_MASK) == 0) return;  // as ImGui's own shapes: nothing to see, no pixels to blend
    // Two contours with the same point count: inside (full colour) and outside (transparent).
    constexpr int kCorner = 8, kEllipse = 40;
    static std::vector<ImVec2> inner, outer;
    const vec2 sz = r.size();
    const float half = 0.5f * std::min(sz.x, sz.y);
    const float grow = blur * 0.5f, shrink = std::min(blur * 0.5f, half);
    // Builds the outline moved out by d, or in if d is negative. The number of points does not
    // depend on d, which is what lets strip() pair the two contours.
    auto contour = [&](float d, std::vector<ImVec2>& out) {
        out.clear();
        if (ellipse) {
            const vec2 c = r.center();
            for (int i = 0; i < kEllipse; ++i) {
                const float a = 2.0f * 3.14159265f * static_cast<float>(i) / kEllipse;
                out.emplace_back(c.x + std::cos(a) * (sz.x * 0.5f + d), c.y + std::sin(a) * (sz.y * 0.5f + d));
            }
            return;
        }
        const float rr = std::min(rounding, half);
        // Listed in the order the quarter turns reach them with y down: bottom right, bottom left,
        // top left, top right.
        const vec2 centres[4] = {{r.max.x - rr, r.max.y - rr},
                                 {r.min.x + rr, r.max.y - rr},
                                 {r.min.x + rr, r.min.y + rr},
                                 {r.max.x - rr, r.min.y + rr}};
        // The arc cannot have a negative radius, so an inset beyond the corner leaves the
        // remainder in `extra`: a corner of 4 with d = -10 gives a radius of 0 and an extra of -6.
        const float radius = std::max(0.0f, rr + d);
        const float extra = rr + d < 0.0f ? rr + d : 0.0f;  // shrinking past the corner radius
        for (int q = 0; q < 4; ++q)
            for (int i = 0; i <= kCorner; ++i) {
                const float a = 3.14159265f * 0.5f * (static_cast<float>(q) + static_cast<float>(i) / kCorner);
                const vec2 dir(std::cos(a), std::sin(a));
                const vec2 sgn(dir.x >= 0 ? 1.0f : -1.0f, dir.y >= 0 ? 1.0f : -1.0f);
                const vec2 p = centres[q] + dir * radius + sgn * extra * 0.7071f;
                out.emplace_back(p.x, p.y);
            }
    };
    contour(-shrink, inner);
    contour(grow, outer);
    const int n = static_cast<int>(inner.size());
    // Only the alpha is removed, so the band fades within the shadow's own hue.
    const ImU32 clear = col & ~IM_COL32_A_MASK;
    const ImVec2 uv = ImGui::GetDrawListSharedData()->TexUvWhitePixel;
    // Room for the fan over the core and the band around it. An ellipse with 40 points per contour
    // takes 80 vertices and 114 + 240 = 354 indices.
    dl->PrimReserve((n - 2) * 3 + n * 6, n * 2);
    const ImDrawIdx base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
    for (const ImVec2& p : inner) dl->PrimWriteVtx(p, uv, col);
    for (const ImVec2& p : outer) dl->PrimWriteVtx(p, uv, clear);
    fan(dl, base, n);
    strip(dl, base, base + n, n);
}

void image(ImDrawList* dl, const Image& img, const ScreenRect& r, float scale, const Color& tint) {
    const float fill = img.fillAmount();
    // An empty fill or a rectangle without area draws nothing, so the code below can rely on
    // positive sides.
    if (fill <= 0.0f || r.size().x <= 0.0f || r.size().y <= 0.0f) return;
    if (!img.texture.empty()) {
        // Render targets have their first row at the bottom: flip v.
        ImTextureID tex = rendererTexture(img.texture);
        // A texture name that gives no texture leaves the image undrawn; it does not fall back to
        // the sprite shape.
        if (!tex) return;
        const Color c = mul(img.color, tint);
        const float rounding = std::clamp(img.cornerRadius * scale, 0.0f, 0.5f * std::min(r.size().x, r.size().y));
        // A partial fill is first drawn whole into the scratch list and then cut into `dl`; a full
        // one goes straight to `dl`.
        ImDrawList* target = fill < 1.0f ? scratchList() : dl;
        target->PushTextureID(tex);
        target->AddImageRounded(tex, iv(r.min), iv(r.max), ImVec2(0, 1), ImVec2(1, 0), toU32(c), rounding);
        target->PopTextureID();
        if (fill < 1.0f) {
            // clipInto copies triangles without their texture, so the image's texture has to be
            // current on `dl` while it runs.
            dl->PushTextureID(tex);
            clipInto(dl, target, fillRegion(img, r, fill));
            dl->PopTextureID();
        }
        return;
    }
    const Color c = mul(mul(img.color, img.sprite.tint), tint);
    if (fill >= 1.0f) {
        drawShape(dl, img, r, scale, c);
        return;
    }
    // The shape is drawn complete, shadow and outline included, so the cut applies to all of them
    // alike.
    ImDrawList* scratch = scratchList();
    drawShape(scratch, img, r, scale, c);
    clipInto(dl, scratch, fillRegion(img, r, fill));
}

// [SECTION] polyline

void polyline(ImDrawList* dl, const Polyline& line, const ScreenRect& r, float scale, const Color& tint) {
    if (line.points.empty()) return;
    static thread_local std::vector<ImVec2> at;  // an idle frame does not allocate
    at.clear();
    for (const vec2& p : line.points) at.emplace_back(r.min.x + p.x * r.size().x, r.max.y - p.y * r.size().y);
    const auto n = static_cast<int>(at.size());
    dl->PushClipRect(iv(r.min), iv(r.max), true);
    const float width = line.thickness * scale, dot = line.dotRadius * scale, edge = line.outlineWidth * scale;
    // Segment by segment with round joints: a joined polyline grows long spikes where the way
    // turns back on itself.
    auto pass = [&](ImU32 col, float grow) {
        for (int i = 1; i < n; ++i) dl->AddLine(at[i - 1], at[i], col, width + 2.0f * grow);
        for (int i = 1; i < n; ++i)
            dl->AddCircleFilled(at[i], std::max(dot, 0.5f * width) + grow, col, dot > 0.0f ? 0 : 8);
    };
    if (edge > 0.0f) pass(toU32(mul(line.outlineColor, tint)), edge);
    pass(toU32(mul(line.color, tint)), 0.0f);
    dl->PopClipRect();
}

// [SECTION] text

namespace {

// A view into the text's own string: it becomes invalid as soon as that string changes or goes
// away.
struct Line {
    const char* begin;
    const char* end;
};

void breakLines(ImFont* font, float size, const std::string& s, float wrapWidth, std::vector<Line>& out) {
    out.clear();
    const char* p = s.c_str();
    const char* end = p + s.size();
    // The test includes `end` so that a closing newline still yields an empty last line: "a\n"
    // gives "a" and "".
    while (p <= end) {
        const char* nl = std::find(p, end, '\n');
        if (wrapWidth > 0.0f) {
            const char* q = p;
            while (q < nl) {
                const char* brk = font->CalcWordWrapPositionA(size / font->FontSize, q, nl, wrapWidth);
                if (brk == q) brk = q + 1;  // a word wider than the rectangle still advances
                // Spaces at a wrap are dropped on both sides of it, so centred and right-aligned
                // lines are measured by their visible text.
                const char* lineEnd = brk;
                while (lineEnd > q && lineEnd[-1] == ' ') --lineEnd;
                out.push_back({q, lineEnd});
                q = brk;
                while (q < nl && *q == ' ') ++q;
            }
            // The wrapping loop does not run for a blank line; this keeps its height in the block.
            if (p == nl) out.push_back({p, p});
        } else {
            out.push_back({p, nl});
        }
        if (nl == end) break;
        p = nl + 1;
    }
}

// The width is that of the widest line and the height is one font size per line, matching the step
// of y in text().
vec2 blockSize(ImFont* font, float size, const std::vector<Line>& lines) {
    float w = 0.0f;
    for (const Line& l : lines) w = std::max(w, font->CalcTextSizeA(size, FLT_MAX, 0.0f, l.begin, l.end).x);
    return {w, size * static_cast<float>(lines.size())};
}

}  // namespace

void text(ImDrawList* dl, const Text& t, const ScreenRect& r, float scale, const Color& tint, TextBake* bake) {
    if (t.text.empty() || t.fontSize <= 0.0f) return;
    ImFont* font = imgui::gameFont(t.bold);
    float size = t.fontSize * scale;
    const vec2 box = r.size();
    static std::vector<Line> lines;
    breakLines(font, size, t.text, t.wrap ? box.x : 0.0f, lines);
    vec2 block = blockSize(font, size, lines);
    if (t.bestFit && box.x > 0.0f && box.y > 0.0f) {
        for (int i = 0; i < 4 && (block.x > box.x + 0.5f || block.y > box.y + 0.5f); ++i) {
            size *= std::max(0.2f, std::min(box.x / std::max(block.x, 1.0f), box.y / std::max(block.y, 1.0f)));
            breakLines(font, size, t.text, t.wrap ? box.x : 0.0f, lines);
            block = blockSize(font, size, lines);
        }
    }
    const int h = static_cast<int>(t.alignment) % 3, v = static_cast<int>(t.alignment) / 3;  // 0 left/upper
    float y = v == 0 ? r.min.y : v == 1 ? r.center().y - block.y * 0.5f : r.max.y - block.y;

    const Color c = mul(t.color, tint);
    const ImU32 main = toU32(c);
    const ImU32 outlineCol = toU32(mul(t.outlineColor, Color{1, 1, 1, c.a}));
    const ImU32 shadowCol = toU32(mul(t.shadowColor, Color{1, 1, 1, c.a}));
    const vec2 shadow(t.shadowOffset.x * scale, -t.shadowOffset.y * scale);
    const float ow = t.outlineWidth * scale;
    const int ring = ow > 3.0f ? 12 : 8;
    const bool layered = shadow != vec2(0.0f) || ow > 0.0f;
    for (const Line& l : lines) {
        const float w = font->CalcTextSizeA(size, FLT_MAX, 0.0f, l.begin, l.end).x;
        const float x = h == 0 ? r.min.x : h == 1 ? r.center().x - w * 0.5f : r.max.x - w;
        const ImVec2 at(std::round(x), std::round(y));
        ImDrawList* to = bake && layered ? scratchList() : dl;
        if (shadow != vec2(0.0f))
            to->AddText(font, size, ImVec2(at.x + shadow.x, at.y + shadow.y), shadowCol, l.begin, l.end);
        if (ow > 0.0f)
            for (int i = 0; i < ring; ++i) {
                const float a = 2.0f * 3.14159265f * static_cast<float>(i) / ring;
                to->AddText(font, size, ImVec2(at.x + std::cos(a) * ow, at.y + std::sin(a) * ow), outlineCol, l.begin,
                            l.end);
            }
        to->AddText(font, size, at, main, l.begin, l.end);
        if (to != dl) bake->draw(dl, *to);
        y += size;
    }
}

}  // namespace uidraw

// [SECTION] the draw pass

namespace {

/// The state tint of a graphic that a selectable targets.
Color stateTint(const Graphic& g) {
    // Only the graphic that the selectable targets gets a state tint; other graphics below it,
    // such as a label, get the default colour. Without an explicit target, the graphic on the
    // selectable's own object is the target.
    Selectable* s = g.object().getInParent<Selectable>();
    if (!s) return {};
    Graphic* target = s->targetGraphic;
    if (!target) target = s->object().get<Graphic>();
    if (target != &g) return {};
    // Tested before the pressed state, so a disabled control keeps its disabled tint even while
    // pressed.
    if (!s->isInteractable()) return s->disabledTint;
    if (s->isPressed()) return s->pressedTint;
    return {};
}

void focusRing(ImDrawList* dl, const UINode& n) {
    // A thick yellow frame on a dark edge: it reads on light and dark buttons alike.
    const float pulse = 0.75f + 0.25f * std::sin(static_cast<float>(engine().realTime) * 6.0f);
    const float pad = 7.0f * n.scale;
    const ImVec2 lo(n.rect.min.x - pad, n.rect.min.y - pad), hi(n.rect.max.x + pad, n.rect.max.y + pad);
    // It follows the button's outline: round ends around a pill or a disc, round corners else.
    float rounding = 14.0f * n.scale;
    if (const auto* img = n.object->get<Image>()) {
        const std::string& shape = img->sprite.name;
        if (shape == "Pill" || shape == "Circle" || shape == "Ring")
            rounding = 0.5f * std::min(hi.x - lo.x, hi.y - lo.y);
        else if (shape == "Rounded" || shape == "Panel")
            rounding = img->cornerRadius * n.scale + pad;
    }
    const int first = dl->VtxBuffer.Size;
    dl->AddRect(lo, hi, uidraw::toU32(Color{0.07f, 0.1f, 0.14f, 0.85f * pulse}), rounding, 0, 9.0f * n.scale);
    dl->AddRect(lo, hi, uidraw::toU32(Color{1.0f, 0.86f, 0.3f, pulse}), rounding, 0, 6.0f * n.scale);
    uidraw::transformVertices(dl, first, n.toScreen);
}

}  // namespace

UISystem::UISystem() = default;

UISystem::~UISystem() {
    // The lists are held as raw pointers owned by this object and came from IM_NEW, so IM_DELETE
    // must release them.
    for (ImDrawList* l : lists_) IM_DELETE(l);
}

ImDrawList* UISystem::nextDrawList() {
    // Each list stays well below the 65536 vertices that 16-bit indices can reach (GL ES and
    // headless have no vertex offsets), so a crowded screen is drawn as several lists.
    if (usedLists_ == lists_.size()) lists_.push_back(IM_NEW(ImDrawList)(ImGui::GetDrawListSharedData()));
    // Lists are kept between frames and handed out again in order, so their buffers are not
    // allocated anew.
    ImDrawList* dl = lists_[usedLists_++];
    dl->_ResetForNewFrame();
    dl->Flags = ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedFill;
    const ImGuiIO& io = ImGui::GetIO();
    // Textured lines depend on line images baked into the font atlas, so the flag is set only if
    // the atlas has them.
    if (!(io.Fonts->Flags & ImFontAtlasFlags_NoBakedLines)) dl->Flags |= ImDrawListFlags_AntiAliasedLinesUseTex;
    if (io.BackendFlags & ImGuiBackendFlags_RendererHasVtxOffset) dl->Flags |= ImDrawListFlags_AllowVtxOffset;
    // The reset emptied the texture and clip stacks; drawing needs an entry in both.
    dl->PushTextureID(io.Fonts->TexID);
    dl->PushClipRectFullScreen();
    return dl;
}

void UISystem::drawCanvases(vec2 pixels) {
    constexpr int kListVertices = 40000;
    stats_.canvases = stats_.texts = stats_.images = 0;
    stats_.drawn.clear();
    usedLists_ = 0;
    layout(pixels);
    ImDrawList* dl = nextDrawList();
    const UINode* focusNode = nullptr;
    for (const UINode& n : nodes_) {
        if (n.depth == 0) ++stats_.canvases;
        if (dl->VtxBuffer.Size > kListVertices) dl = nextDrawList();
        const int first = dl->VtxBuffer.Size;
        for (const auto& c : n.object->components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (!g || !g->visible()) continue;
            const Color tint = stateTint(*g);
            if (auto* img = dynamic_cast<Image*>(g)) {
                uidraw::image(dl, *img, n.rect, n.scale, tint);
                ++stats_.images;
            } else if (auto* txt = dynamic_cast<Text*>(g)) {
                // Baked lines are pictures on whole pixels: only for texts not turned or scaled.
                uidraw::text(dl, *txt, n.rect, n.scale, tint,
                             n.toScreen.identity && backend_.render ? &textBake_ : nullptr);
                ++stats_.texts;
            } else if (auto* line = dynamic_cast<Polyline*>(g)) {
                uidraw::polyline(dl, *line, n.rect, n.scale, tint);
            }
            stats_.drawn.push_back(g);
        }
        uidraw::transformVertices(dl, first, n.toScreen);
        if (focused_ && n.selectable == focused_ && &focused_->object() == n.object) focusNode = &n;
    }
    if (focusNode && (engine().input.padConnected() || keyboardFocus_)) focusRing(dl, *focusNode);

    ImDrawData& d = *drawData_;
    d = ImDrawData();
    d.Valid = true;
    d.CmdLists = lists_.data();
    d.CmdListsCount = static_cast<int>(usedLists_);
    for (size_t i = 0; i < usedLists_; ++i) {
        ImDrawList* l = lists_[i];
        if (!l->CmdBuffer.empty() && l->CmdBuffer.back().ElemCount == 0) l->CmdBuffer.pop_back();  // as ImGui does
        d.TotalVtxCount += l->VtxBuffer.Size;
        d.TotalIdxCount += l->IdxBuffer.Size;
    }
    d.DisplayPos = ImVec2(0, 0);
    d.DisplaySize = ImVec2(pixels.x, pixels.y);
    d.FramebufferScale = ImVec2(1, 1);
}

void UISystem::draw(vec2 pixels) {
    imgui::ensureContext();
    if (!drawData_) drawData_ = std::make_unique<ImDrawData>();
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = std::max(engine().unscaledDeltaTime, 1.0f / 1000.0f);
    if (backend_.newFrame) backend_.newFrame();
    // The UI works in drawable pixels (as the touches do); the SDL back end thinks in window
    // units, so its mouse position is brought over to pixels.
    const ImVec2 fb = io.DisplayFramebufferScale;
    if (io.MousePos.x > -FLT_MAX && (fb.x != 1.0f || fb.y != 1.0f))
        io.MousePos = ImVec2(io.MousePos.x * fb.x, io.MousePos.y * fb.y);
    io.DisplaySize = ImVec2(pixels.x, pixels.y);
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    ImGui::NewFrame();
    drawCanvases(pixels);
    devOverlay().draw();
    ImGui::Render();
    textBake_.endPass(backend_.render);
    if (backend_.render) {
        backend_.render(drawData_.get());       // the game UI
        backend_.render(ImGui::GetDrawData());  // the developer windows over it
    }
}

}  // namespace eng
