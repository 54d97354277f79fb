// Vector icons of the Image sprites, drawn with ImGui draw-list primitives in a unit box
// (0..1 each way, y down) scaled to the icon's square.
#include <cmath>
#include <string_view>

#include "platform/ui/ui_draw.h"

namespace eng::uidraw {

namespace {

// Written out because std::cos, std::sin and ImGui's arc calls take radians; the angles below are
// fractions of it, so kPi * 0.5f is a quarter turn.
constexpr float kPi = 3.14159265f;

// Holds the draw list, the top-left corner of the box in pixels, its side and the icon colour, so
// shapes can be given in box fractions. A colour argument of 0 in the shape methods stands for the
// icon colour.
struct Pen {
    ImDrawList* dl;
    ImVec2 o;
    float s;
    ImU32 col;
    // With o = (100, 50) and s = 40, p(0.5, 0.25) gives (120, 60).
    ImVec2 p(float x, float y) const { return ImVec2(o.x + x * s, o.y + y * s); }
    // Radii, corner roundings and line widths go through here: they scale with the icon but take
    // no origin.
    float w(float v) const { return v * s; }
    /// The icon colour darkened, for details drawn on top of the icon.
    ImU32 dark(float f = 0.5f) const {
        // Only red, green and blue are scaled; alpha is kept, so details stay as translucent as
        // the icon below them.
        ImVec4 c = ImGui::ColorConvertU32ToFloat4(col);
        return ImGui::ColorConvertFloat4ToU32(ImVec4(c.x * f, c.y * f, c.z * f, c.w));
    }
    // White with the icon's alpha times `a`, so a highlight fades together with a translucent
    // icon.
    ImU32 light(float a) const {
        ImVec4 c = ImGui::ColorConvertU32ToFloat4(col);
        return ImGui::ColorConvertFloat4ToU32(ImVec4(1, 1, 1, c.w * a));
    }
    void rect(float x0, float y0, float x1, float y1, float round = 0.0f, ImU32 c = 0) const {
        dl->AddRectFilled(p(x0, y0), p(x1, y1), c ? c : col, w(round));
    }
    void line(float x0, float y0, float x1, float y1, float t, ImU32 c = 0) const {
        dl->AddLine(p(x0, y0), p(x1, y1), c ? c : col, w(t));
    }
    void disc(float x, float y, float r, ImU32 c = 0) const { dl->AddCircleFilled(p(x, y), w(r), c ? c : col, 32); }
    void circle(float x, float y, float r, float t, ImU32 c = 0) const {
        dl->AddCircle(p(x, y), w(r), c ? c : col, 40, w(t));
    }
    void tri(float x0, float y0, float x1, float y1, float x2, float y2, ImU32 c = 0) const {
        dl->AddTriangleFilled(p(x0, y0), p(x1, y1), p(x2, y2), c ? c : col);
    }
    // Strokes an open arc from a0 to a1 in radians. With y down, growing angles run clockwise: 0
    // to pi is the lower half of a circle, pi to 2 pi the upper. PathStroke also empties the
    // list's path, so the next arc starts afresh.
    void arc(float x, float y, float r, float a0, float a1, float t, ImU32 c = 0) const {
        dl->PathArcTo(p(x, y), w(r), a0, a1, 32);
        dl->PathStroke(c ? c : col, 0, w(t));
    }
};

// Turns the vertices from `first` to the end of the buffer about `c`, clockwise on screen for
// positive radians. The caller must note the buffer size before drawing the shape; vertices added
// after this call stay unturned. Only positions change, so the indices remain valid.
void rotateVertices(ImDrawList* dl, int first, ImVec2 c, float radians) {
    const float cs = std::cos(radians), sn = std::sin(radians);
    for (int i = first; i < dl->VtxBuffer.Size; ++i) {
        ImVec2& v = dl->VtxBuffer[i].pos;
        const float x = v.x - c.x, y = v.y - c.y;
        v = ImVec2(c.x + x * cs - y * sn, c.y + x * sn + y * cs);
    }
}

// Points right; icon() turns it for the other directions. The shaft ends at 0.58, past the head's
// base at 0.50, so no gap shows between them.
void arrow(const Pen& d) {
    d.rect(0.14f, 0.41f, 0.58f, 0.59f, 0.03f);
    d.tri(0.50f, 0.18f, 0.88f, 0.50f, 0.50f, 0.82f);
}

// The arc runs from -63 to 225 degrees, 288 in all, leaving a gap of 72 at the top. The head sits
// on its start at about (0.64, 0.25) with the tip reaching into the gap, near (0.48, 0.18).
void reset(const Pen& d) {
    const float a0 = -kPi * 0.35f, a1 = kPi * 1.25f;  // screen angles, y down
    d.arc(0.5f, 0.52f, 0.30f, a0, a1, 0.10f);
    // Head at the start of the arc, pointing back along it (counter-clockwise as seen).
    const float r = 0.30f, cx = 0.5f + std::cos(a0) * r, cy = 0.52f + std::sin(a0) * r;
    const float tx = std::sin(a0), ty = -std::cos(a0);  // tangent towards smaller angles
    const float nx = std::cos(a0), ny = std::sin(a0);   // outwards
    const float h = 0.17f;
    d.tri(cx + tx * h, cy + ty * h, cx + nx * h * 0.75f, cy + ny * h * 0.75f, cx - nx * h * 0.75f, cy - ny * h * 0.75f);
}

// The half circle of radius 0.19 ends at x 0.31 and 0.69, where the two straight legs continue it.
// They run down to 0.50, under the body that starts at 0.47.
void lock(const Pen& d) {
    d.arc(0.5f, 0.42f, 0.19f, kPi, 2.0f * kPi, 0.09f);
    d.line(0.31f, 0.42f, 0.31f, 0.50f, 0.09f);
    d.line(0.69f, 0.42f, 0.69f, 0.50f, 0.09f);
    d.rect(0.20f, 0.47f, 0.80f, 0.88f, 0.07f);
    d.disc(0.5f, 0.63f, 0.06f, d.dark(0.35f));
    d.rect(0.475f, 0.64f, 0.525f, 0.76f, 0.0f, d.dark(0.35f));
}

// Declared ahead because coin() uses it before its definition.
void star(const Pen& d, float cx, float cy, float r, ImU32 c);

void coin(const Pen& d) {
    d.disc(0.5f, 0.5f, 0.44f);
    d.circle(0.5f, 0.5f, 0.33f, 0.05f, d.dark(0.72f));
    // The centre is a little below 0.5 because a star reaches r above its centre but only about
    // 0.81 r below it: here 0.32 to 0.68, which looks centred.
    star(d, 0.5f, 0.52f, 0.2f, d.dark(0.7f));
    // A glint on the upper left, between the inner ring at radius 0.33 and the rim at 0.44.
    d.arc(0.5f, 0.5f, 0.38f, kPi * 1.05f, kPi * 1.45f, 0.05f, d.light(0.45f));
}

void cash(const Pen& d) {
    d.rect(0.06f, 0.26f, 0.94f, 0.74f, 0.06f);
    // AddRect takes rounding, flags and then line width, so the two scaled values are not
    // interchangeable.
    d.dl->AddRect(d.p(0.13f, 0.33f), d.p(0.87f, 0.67f), d.dark(0.65f), d.w(0.04f), 0, d.w(0.035f));
    d.disc(0.5f, 0.5f, 0.12f, d.dark(0.65f));
    d.disc(0.22f, 0.5f, 0.04f, d.dark(0.65f));
    d.disc(0.78f, 0.5f, 0.04f, d.dark(0.65f));
}

// Eight teeth, 45 degrees apart, then the body over their inner ends and a dark disc as the hub.
// The hub is painted, not cut out, so the background does not show through.
void gear(const Pen& d) {
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * kPi / 4.0f;
        const float cs = std::cos(a), sn = std::sin(a);
        // Maps a point of the tooth, given as distance from the centre and sideways offset, into
        // the box. For i = 2 the tooth points down, and at(0.46, 0) is (0.5, 0.96).
        auto at = [&](float along, float across) {
            return d.p(0.5f + cs * along - sn * across, 0.5f + sn * along + cs * across);
        };
        d.dl->AddQuadFilled(at(0.25f, -0.075f), at(0.46f, -0.06f), at(0.46f, 0.06f), at(0.25f, 0.075f), d.col);
    }
    d.disc(0.5f, 0.5f, 0.32f);
    d.disc(0.5f, 0.5f, 0.12f, d.dark(0.35f));
}

// The walls start at 0.46, above the roof's lower edge at 0.50, so that the two shapes join
// without a seam.
void home(const Pen& d) {
    d.tri(0.5f, 0.10f, 0.93f, 0.50f, 0.07f, 0.50f);
    d.rect(0.21f, 0.46f, 0.79f, 0.89f, 0.03f);
    d.rect(0.42f, 0.60f, 0.58f, 0.89f, 0.02f, d.dark(0.45f));
}

void star(const Pen& d, float cx, float cy, float r, ImU32 c) {
    ImVec2 pts[10];
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart, starting straight up: even ones are tips at r, odd ones
        // notches at 0.42 r.
        const float a = -kPi * 0.5f + static_cast<float>(i) * kPi / 5.0f;
        const float rr = (i % 2 == 0) ? r : r * 0.42f;
        pts[i] = d.p(cx + std::cos(a) * rr, cy + std::sin(a) * rr);
    }
    // A concave shape: filled as triangles without anti-aliasing (their fringes would show as
    // seams), then smoothed by a thin anti-aliased outline.
    const ImDrawListFlags flags = d.dl->Flags;
    d.dl->Flags &= ~ImDrawListFlags_AntiAliasedFill;
    ImVec2 inner[5] = {pts[1], pts[3], pts[5], pts[7], pts[9]};
    d.dl->AddConvexPolyFilled(inner, 5, c);
    // Each tip is a triangle with the notches on both sides of it; for i = 0 these are corners 9,
    // 0 and 1. Together with the pentagon of notches they cover the star without overlap.
    for (int i = 0; i < 5; ++i) d.dl->AddTriangleFilled(pts[(2 * i + 9) % 10], pts[2 * i], pts[(2 * i + 1) % 10], c);
    // Restored before the outline, and for whatever is drawn into this list afterwards.
    d.dl->Flags = flags;
    d.dl->AddPolyline(pts, 10, c, ImDrawFlags_Closed, 1.0f);
}

// Stays left of x = 0.5, which leaves the right half for the waves of "Sound" or the cross of
// "SoundOff".
void speaker(const Pen& d) {
    d.rect(0.10f, 0.37f, 0.28f, 0.63f, 0.02f);
    d.dl->AddQuadFilled(d.p(0.26f, 0.37f), d.p(0.50f, 0.16f), d.p(0.50f, 0.84f), d.p(0.26f, 0.63f), d.col);
}

void music(const Pen& d) {
    d.disc(0.30f, 0.76f, 0.12f);
    d.disc(0.74f, 0.68f, 0.12f);
    d.line(0.405f, 0.76f, 0.405f, 0.22f, 0.07f);
    d.line(0.845f, 0.68f, 0.845f, 0.14f, 0.07f);
    // The beam reaches from 0.37 to 0.88, the outer edges of the two stems (0.405 - 0.035 and
    // 0.845 + 0.035), and hides their upper ends.
    d.dl->AddQuadFilled(d.p(0.37f, 0.18f), d.p(0.88f, 0.10f), d.p(0.88f, 0.24f), d.p(0.37f, 0.32f), d.col);
}

void trophy(const Pen& d) {
    d.rect(0.26f, 0.12f, 0.74f, 0.30f, 0.02f);
    // The lower half disc, 0.48 wide like the rectangle above it, closes the cup. PathFillConvex
    // consumes the path.
    d.dl->PathArcTo(d.p(0.5f, 0.29f), d.w(0.24f), 0.0f, kPi, 24);
    d.dl->PathFillConvex(d.col);
    // The handles are the outward halves of two circles centred on the cup's sides.
    d.arc(0.26f, 0.30f, 0.11f, kPi * 0.5f, kPi * 1.5f, 0.06f);
    d.arc(0.74f, 0.30f, 0.11f, -kPi * 0.5f, kPi * 0.5f, 0.06f);
    d.rect(0.45f, 0.50f, 0.55f, 0.72f);
    d.rect(0.30f, 0.72f, 0.70f, 0.88f, 0.04f);
    d.arc(0.5f, 0.29f, 0.17f, kPi * 0.55f, kPi * 0.85f, 0.04f, d.light(0.4f));
}

void clock(const Pen& d) {
    d.circle(0.5f, 0.5f, 0.38f, 0.09f);
    // The hand pointing up is 0.22 long, the other about 0.18, which tells them apart.
    d.line(0.5f, 0.5f, 0.5f, 0.28f, 0.08f);
    d.line(0.5f, 0.5f, 0.66f, 0.58f, 0.08f);
    d.disc(0.5f, 0.5f, 0.06f);
}

void steering(const Pen& d) {
    d.circle(0.5f, 0.5f, 0.38f, 0.10f);
    d.disc(0.5f, 0.5f, 0.11f);
    // The spokes end inside the rim, which covers radii 0.33 to 0.43, so their square ends do not
    // show.
    d.line(0.14f, 0.47f, 0.86f, 0.47f, 0.09f);
    d.line(0.5f, 0.5f, 0.5f, 0.87f, 0.09f);
}

void tilt(const Pen& d) {
    const int first = d.dl->VtxBuffer.Size;
    d.dl->AddRect(d.p(0.33f, 0.16f), d.p(0.67f, 0.84f), d.col, d.w(0.07f), 0, d.w(0.07f));
    d.rect(0.45f, 0.72f, 0.55f, 0.76f, 0.02f);
    // Turns the outline and its small bar by about 26 degrees counter-clockwise. The arcs are
    // added afterwards so they keep their places.
    rotateVertices(d.dl, first, d.p(0.5f, 0.5f), -0.45f);
    // The two arcs lie opposite each other, their angles differing by pi: upper right and lower
    // left.
    d.arc(0.5f, 0.5f, 0.46f, -kPi * 0.42f, -kPi * 0.18f, 0.06f);
    d.arc(0.5f, 0.5f, 0.46f, kPi * 0.58f, kPi * 0.82f, 0.06f);
}

void pedal(const Pen& d) {
    const int first = d.dl->VtxBuffer.Size;
    d.rect(0.28f, 0.10f, 0.72f, 0.86f, 0.10f);
    for (int i = 0; i < 4; ++i) {
        // Four bars, with tops at 0.24, 0.39, 0.54 and 0.69; the last ends at 0.75, within the
        // plate. They are turned together with it.
        const float y = 0.24f + static_cast<float>(i) * 0.15f;
        d.rect(0.36f, y, 0.64f, y + 0.06f, 0.03f, d.dark(0.55f));
    }
    rotateVertices(d.dl, first, d.p(0.5f, 0.5f), 0.18f);
}

void video(const Pen& d) {
    d.rect(0.08f, 0.27f, 0.66f, 0.73f, 0.08f);
    // The left tip lies at 0.62, inside the body that ends at 0.66, so the two parts touch.
    d.tri(0.62f, 0.50f, 0.92f, 0.28f, 0.92f, 0.72f);
    d.disc(0.26f, 0.42f, 0.05f, d.dark(0.45f));
}

void share(const Pen& d) {
    d.line(0.28f, 0.5f, 0.72f, 0.24f, 0.07f);
    d.line(0.28f, 0.5f, 0.72f, 0.76f, 0.07f);
    // The discs come after the lines and cover their ends.
    d.disc(0.72f, 0.24f, 0.13f);
    d.disc(0.28f, 0.50f, 0.13f);
    d.disc(0.72f, 0.76f, 0.13f);
}

void flag(const Pen& d) {
    d.line(0.22f, 0.10f, 0.22f, 0.92f, 0.07f);
    d.rect(0.24f, 0.12f, 0.84f, 0.54f, 0.02f);
    // Five cells of 0.12 and four of 0.105 fill the cloth exactly: 0.60 by 0.42. A change to the
    // cloth needs new cell sizes.
    const float cw = 0.12f, ch = 0.105f;
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 5; ++c)
            if ((row + c) % 2 == 0) {
                const float x = 0.24f + cw * static_cast<float>(c), y = 0.12f + ch * static_cast<float>(row);
                d.rect(x, y, x + cw, y + ch, 0.0f, d.dark(0.25f));
            }
}

void crate(const Pen& d) {
    d.rect(0.12f, 0.12f, 0.88f, 0.88f, 0.03f);
    const ImU32 k = d.dark(0.55f);
    d.dl->AddRect(d.p(0.16f, 0.16f), d.p(0.84f, 0.84f), k, 0.0f, 0, d.w(0.06f));
    // The diagonals start at 0.19, the inner edge of the frame line (0.16 plus half of 0.06).
    d.line(0.19f, 0.19f, 0.81f, 0.81f, 0.07f, k);
    d.line(0.81f, 0.19f, 0.19f, 0.81f, 0.07f, k);
}

void info(const Pen& d) {
    d.disc(0.5f, 0.5f, 0.44f);
    const ImU32 k = d.dark(0.3f);
    // With y down, the dot is above the bar here; warning() has it below.
    d.disc(0.5f, 0.30f, 0.065f, k);
    d.rect(0.44f, 0.42f, 0.56f, 0.76f, 0.03f, k);
}

void warning(const Pen& d) {
    d.tri(0.5f, 0.08f, 0.95f, 0.88f, 0.05f, 0.88f);
    const ImU32 k = d.dark(0.3f);
    d.rect(0.45f, 0.34f, 0.55f, 0.64f, 0.03f, k);
    d.disc(0.5f, 0.75f, 0.055f, k);
}

}  // namespace

// Names are compared exactly, including case. Each branch draws through the Pen; the arrow
// variants then turn what was just written.
bool icon(ImDrawList* dl, std::string_view name, ImVec2 min, float size, ImU32 col) {
    // Nothing to draw, and the name is not looked at, so true here does not mean that the icon
    // exists.
    if (size <= 0.0f) return true;
    const Pen d{dl, min, size, col};
    // Taken before any drawing, so that a turn affects this icon only and not earlier content of
    // the list.
    const int first = dl->VtxBuffer.Size;
    const ImVec2 centre = d.p(0.5f, 0.5f);
    if (name == "Arrow")
        arrow(d);
    else if (name == "ArrowDown") {
        arrow(d);
        // A positive quarter turn is clockwise on screen and takes right to down.
        rotateVertices(dl, first, centre, kPi * 0.5f);
    } else if (name == "ArrowLeft") {
        arrow(d);
        rotateVertices(dl, first, centre, kPi);
    } else if (name == "ArrowUp") {
        arrow(d);
        rotateVertices(dl, first, centre, -kPi * 0.5f);
    } else if (name == "Pause") {
        d.rect(0.24f, 0.16f, 0.42f, 0.84f, 0.05f);
        d.rect(0.58f, 0.16f, 0.76f, 0.84f, 0.05f);
    } else if (name == "Play")
        d.tri(0.28f, 0.14f, 0.86f, 0.50f, 0.28f, 0.86f);
    else if (name == "Reset")
        reset(d);
    else if (name == "Lock")
        lock(d);
    else if (name == "Coin")
        coin(d);
    else if (name == "Cash")
        cash(d);
    else if (name == "Gear")
        gear(d);
    else if (name == "Home")
        home(d);
    else if (name == "Star")
        star(d, 0.5f, 0.53f, 0.46f, col);
    else if (name == "Check") {
        // One open polyline rather than two lines, so the corner at the bottom is joined.
        const ImVec2 pts[3] = {d.p(0.16f, 0.52f), d.p(0.41f, 0.77f), d.p(0.86f, 0.26f)};
        dl->AddPolyline(pts, 3, col, 0, d.w(0.13f));
    } else if (name == "Cross") {
        d.line(0.2f, 0.2f, 0.8f, 0.8f, 0.13f);
        d.line(0.8f, 0.2f, 0.2f, 0.8f, 0.13f);
    } else if (name == "Plus") {
        d.line(0.5f, 0.16f, 0.5f, 0.84f, 0.14f);
        d.line(0.16f, 0.5f, 0.84f, 0.5f, 0.14f);
    } else if (name == "Sound") {
        speaker(d);
        // Both waves share a centre on the cone's edge and span about 50 degrees up and down from
        // the horizontal.
        d.arc(0.50f, 0.5f, 0.16f, -kPi * 0.28f, kPi * 0.28f, 0.07f);
        d.arc(0.50f, 0.5f, 0.31f, -kPi * 0.28f, kPi * 0.28f, 0.07f);
    } else if (name == "SoundOff") {
        speaker(d);
        d.line(0.62f, 0.36f, 0.90f, 0.64f, 0.08f);
        d.line(0.90f, 0.36f, 0.62f, 0.64f, 0.08f);
    } else if (name == "Music")
        music(d);
    else if (name == "Trophy")
        trophy(d);
    else if (name == "Clock")
        clock(d);
    else if (name == "Steering")
        steering(d);
    else if (name == "Tilt")
        tilt(d);
    else if (name == "Pedal")
        pedal(d);
    else if (name == "Video")
        video(d);
    else if (name == "Share")
        share(d);
    else if (name == "Flag")
        flag(d);
    else if (name == "Crate")
        crate(d);
    else if (name == "Info")
        info(d);
    else if (name == "Warning")
        warning(d);
    else
        return false;
    return true;
}

}  // namespace eng::uidraw
