// The draw pass (headless: draw lists are built without GL): what is drawn, partial fills and
// the clamping of fill amounts.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_draw.h"
#include "ui_test_util.h"

using namespace eng;

namespace {

// Tests the UI's draw pass by reading what ui().draw() leaves behind: drawStats() tells which
// graphics went out, and the vertices of drawData() tell where. A test builds objects in the
// persistent scene or loads a scene, sets properties, draws, then checks; a changed property shows
// only after another draw. uiBounds() measures the whole UI output, so the tests that use it keep
// a single graphic on screen. The last test blends the triangles of bare draw lists itself to
// compare colours. Coordinates are pixels of a 1280 x 720 screen, y downwards.
bool drawn(const Graphic* g) {
    const auto& d = ui().drawStats().drawn;
    return std::find(d.begin(), d.end(), g) != d.end();
}

/// Bounds of everything the game UI drew (opaque-ish vertices of its draw lists).
struct Bounds {
    // Starts inside out, so the first vertex sets both corners; while `vertices` is 0 the corners
    // mean nothing.
    vec2 min{std::numeric_limits<float>::max()}, max{std::numeric_limits<float>::lowest()};
    int vertices = 0;
};
Bounds uiBounds() {
    Bounds b;
    const ImDrawData* data = ui().drawData();
    if (!data) return b;
    for (int i = 0; i < data->CmdListsCount; ++i)
        for (const ImDrawVert& v : data->CmdLists[i]->VtxBuffer) {
            // Anti-aliased edges end in vertices of alpha 0 just outside the shape, which would
            // widen the bounds.
            if (((v.col >> IM_COL32_A_SHIFT) & 0xff) == 0) continue;  // transparent fringes
            b.min = glm::min(b.min, vec2(v.pos.x, v.pos.y));
            b.max = glm::max(b.max, vec2(v.pos.x, v.pos.y));
            ++b.vertices;
        }
    return b;
}

/// What the draw list's triangles (blended in order, straight alpha, an untextured white) make
/// of `background` at the point `at`; `layers` counts the triangles covering it.
ImVec4 blendAt(const ImDrawList& dl, ImVec2 at, ImVec4 background, int* layers = nullptr) {
    ImVec4 c = background;
    for (const ImDrawCmd& cmd : dl.CmdBuffer)
        for (unsigned e = 0; e + 2 < cmd.ElemCount; e += 3) {
            const ImDrawVert* v[3];
            // Indices start at the command's IdxOffset and count from its VtxOffset; without both,
            // a later command would be read as another's triangles.
            for (int k = 0; k < 3; ++k) v[k] = &dl.VtxBuffer[cmd.VtxOffset + dl.IdxBuffer[cmd.IdxOffset + e + k]];
            // Twice the signed area of a, b, p: (0,0), (4,0), (0,3) give 4 * 3 = 12 for a triangle
            // of area 6.
            auto edge = [](ImVec2 a, ImVec2 b, ImVec2 p) {
                return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            };
            const float area = edge(v[0]->pos, v[1]->pos, v[2]->pos);
            if (std::abs(area) < 1e-6f) continue;
            // Barycentric weights: at v[0] itself w0 is 1 and the others 0. Dividing by the signed
            // area makes them positive inside for either winding, so the order of the corners does
            // not matter.
            const float w0 = edge(v[1]->pos, v[2]->pos, at) / area, w1 = edge(v[2]->pos, v[0]->pos, at) / area;
            const float w2 = 1.0f - w0 - w1;
            if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
            const ImVec4 a = ImGui::ColorConvertU32ToFloat4(v[0]->col), b = ImGui::ColorConvertU32ToFloat4(v[1]->col),
                         d = ImGui::ColorConvertU32ToFloat4(v[2]->col);
            const ImVec4 s(a.x * w0 + b.x * w1 + d.x * w2, a.y * w0 + b.y * w1 + d.y * w2,
                           a.z * w0 + b.z * w1 + d.z * w2, a.w * w0 + b.w * w1 + d.w * w2);
            // Source over an opaque backdrop, so alpha stays 1: white at alpha 0.5 over 0.2 gives
            // 0.5 + 0.1 = 0.6.
            c = ImVec4(s.x * s.w + c.x * (1 - s.w), s.y * s.w + c.y * (1 - s.w), s.z * s.w + c.z * (1 - s.w), 1.0f);
            // Added to, not reset, so a caller can total the layers over many points.
            if (layers) ++*layers;
        }
    return c;
}

}  // namespace

class DrawTest : public UITest {
protected:
    /// A canvas holding one image of 200 x 100 at the screen centre.
    Image* singleImage(const char* sprite = "Solid") {
        SceneObject* canvas = engine().persistentScene().createObject("Canvas");
        canvas->add<Canvas>();
        SceneObject* o = engine().persistentScene().createObject("Image", canvas);
        // With the rest of the layout at its defaults the rectangle is centred: 640 ± 100 by 360 ±
        // 50.
        o->add<UIRect>()->sizeDelta = {200, 100};
        Image* img = o->add<Image>();
        img->sprite.name = sprite;
        return img;
    }
};

TEST_F(DrawTest, DisabledAndHiddenGraphicsAreNotDrawn) {
    load("ui_bindings");
    auto* label = find("Canvas/Play/Label")->get<Text>();
    auto* playImage = find("Canvas/Play")->get<Image>();
    ui().draw();
    EXPECT_TRUE(drawn(label));
    EXPECT_TRUE(drawn(playImage));
    const int texts = ui().drawStats().texts;

    label->setEnabled(false);  // as a blinker's hidden phase does
    ui().draw();
    EXPECT_FALSE(drawn(label));
    EXPECT_TRUE(drawn(playImage));
    EXPECT_EQ(ui().drawStats().texts, texts - 1);

    label->setEnabled(true);
    find("Canvas/Play")->setActive(false);  // the object and all under it
    ui().draw();
    EXPECT_FALSE(drawn(label));
    EXPECT_FALSE(drawn(playImage));

    find("Canvas/Play")->setActive(true);
    // Play is active again by now, so an empty list can only come from the disabled canvas
    // component.
    find("Canvas")->get<Canvas>()->setEnabled(false);  // no canvas, nothing drawn
    ui().draw();
    EXPECT_TRUE(ui().drawStats().drawn.empty());
}

TEST_F(DrawTest, FillAmountsClampToZeroToOne) {
    Image* img = singleImage();
    struct Case {
        float set, got;
    };
    // NaN compares false with both limits, so it can slip through a plain min/max clamp; it has to
    // read as 0.
    for (const Case c : {Case{0.25f, 0.25f}, Case{1.7f, 1.0f}, Case{-0.3f, 0.0f}, Case{std::nanf(""), 0.0f}}) {
        img->setFillAmount(c.set);
        EXPECT_FLOAT_EQ(img->fillAmount(), c.got) << c.set;
    }
    // The pick-up indicator's way: keep adding; it stops at full.
    img->setFillAmount(0.0f);
    // Unclamped, the hundred steps would add up to 5.
    for (int i = 0; i < 100; ++i) img->setFillAmount(img->fillAmount() + 0.05f);
    EXPECT_FLOAT_EQ(img->fillAmount(), 1.0f);
    // An authored value out of range reads clamped too.
    const TypeInfo& t = Image::staticType();
    NoRefs refs;
    bool found = false;
    // Writes the field by reflection, as loading a scene does, and so goes round setFillAmount().
    t.forEachField([&](const FieldInfo& f) {
        if (f.name != "fillAmount") return;
        found = true;
        f.read(static_cast<Component*>(img), 5.0, refs);
    });
    // The amount is already 1 from the loop above, so without this a renamed field would skip the
    // read and still pass.
    ASSERT_TRUE(found);
    EXPECT_FLOAT_EQ(img->fillAmount(), 1.0f);
}

TEST_F(DrawTest, PartialFillsCoverTheirShareOfTheImage) {
    Image* img = singleImage();  // (540, 310)-(740, 410) on 1280 x 720
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        vec2 min, max;
    };
    // Horizontal origin 0 is the left and 1 the right; vertical 0 is the bottom and 1 the top. A
    // quarter of 200 is 50, so the first case ends at x 590 and the second starts at 690. Radial
    // fills turn about the centre (640, 360), so a quarter turn from the top bounds one quadrant.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.25f, {540, 310}, {590, 410}},
        {FillMethod::Horizontal, 1, 0.25f, {690, 310}, {740, 410}},
        {FillMethod::Vertical, 0, 0.5f, {540, 360}, {740, 410}},  // from the bottom
        {FillMethod::Vertical, 1, 0.3f, {540, 310}, {740, 340}},
        {FillMethod::Radial360, 2, 0.25f, {640, 310}, {740, 360}},  // from the top, clockwise: top-right quarter
        {FillMethod::Radial360, 0, 0.5f, {540, 310}, {640, 410}},   // from the bottom, clockwise: left half
        {FillMethod::Radial360, 1, 1.0f, {540, 310}, {740, 410}},
    };
    for (const Case& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->setFillAmount(c.amount);
        ui().draw();
        const Bounds b = uiBounds();
        const std::string what = std::to_string(static_cast<int>(c.method)) + "/" + std::to_string(c.origin) + "/" +
                                 std::to_string(c.amount);
        // Stops here when nothing was drawn, as the corners would still be the inside-out starting
        // values.
        ASSERT_GT(b.vertices, 0) << what;
        EXPECT_NEAR(b.min.x, c.min.x, 1.5f) << what;
        EXPECT_NEAR(b.min.y, c.min.y, 1.5f) << what;
        EXPECT_NEAR(b.max.x, c.max.x, 1.5f) << what;
        EXPECT_NEAR(b.max.y, c.max.y, 1.5f) << what;
    }
    img->fillClockwise = false;  // from the top, counter-clockwise: top-left quarter
    img->fillMethod = FillMethod::Radial360;
    img->fillOrigin = 2;
    img->setFillAmount(0.25f);
    ui().draw();
    Bounds b = uiBounds();
    EXPECT_NEAR(b.min.x, 540.0f, 1.5f);
    EXPECT_NEAR(b.max.x, 640.0f, 1.5f);
    EXPECT_NEAR(b.max.y, 360.0f, 1.5f);

    img->setFillAmount(0.0f);  // nothing at all
    ui().draw();
    EXPECT_EQ(uiBounds().vertices, 0);
}

TEST_F(DrawTest, EverySpriteDrawsInsideItsRectangle) {
    Image* img = singleImage();
    img->object().get<UIRect>()->sizeDelta = {100, 100};  // (590, 310)-(690, 410)
    for (const std::string& name : Sprite::names()) {
        img->sprite.name = name;
        ui().draw();
        const Bounds b = uiBounds();
        ASSERT_GT(b.vertices, 0) << name;
        EXPECT_GE(b.min.x, 589.0f) << name;
        EXPECT_GE(b.min.y, 309.0f) << name;
        EXPECT_LE(b.max.x, 691.0f) << name;
        EXPECT_LE(b.max.y, 411.0f) << name;
    }
}

TEST_F(DrawTest, AnUnknownSpriteNameIsAnAuthoringError) {
    Sprite s;
    NoRefs refs;
    // A name outside the sprite set is refused when read, and so is an unknown key ("colour")
    // beside a valid name; the read after them shows that "Coin" with a proper tint passes.
    EXPECT_THROW(Codec<Sprite>::read(s, "Spanner", refs), ReflectError);
    EXPECT_THROW(Codec<Sprite>::read(s, json{{"name", "Coin"}, {"colour", "#fff"}}, refs), ReflectError);
    Codec<Sprite>::read(s, json{{"name", "Coin"}, {"tint", "#ff000080"}}, refs);
    EXPECT_EQ(s.name, "Coin");
    EXPECT_NEAR(s.tint.g, 0.0f, 1e-6f);
    EXPECT_EQ(Codec<Sprite>::write(s)["name"], "Coin");
}

TEST_F(DrawTest, ACrowdedScreenIsSplitIntoListsThatSixteenBitIndicesCanAddress) {
    SceneObject* canvas = engine().persistentScene().createObject("Canvas");
    canvas->add<Canvas>();
    for (int i = 0; i < 400; ++i) {
        SceneObject* o = engine().persistentScene().createObject("Label", canvas);
        o->add<UIRect>()->sizeDelta = {300, 40};
        Text* t = o->add<Text>();
        t->text = "Outlined caption " + std::to_string(i);
        // The outline takes the total past 65536: a caption has at most 18 visible glyphs, which
        // at four vertices each is 72, or 28800 for 400 captions drawn once.
        t->outlineWidth = 2;
    }
    ui().draw();
    const ImDrawData* d = ui().drawData();
    ASSERT_GT(d->CmdListsCount, 1);
    EXPECT_GT(d->TotalVtxCount, 65536);
    // A 16-bit index reaches 65535, so a list below 65536 vertices can be addressed whole from its
    // own start.
    for (int i = 0; i < d->CmdListsCount; ++i) EXPECT_LT(d->CmdLists[i]->VtxBuffer.Size, 65536);
    EXPECT_EQ(ui().drawStats().texts, 400);
}

TEST_F(DrawTest, TextsAlignInsideTheirRectangle) {
    SceneObject* canvas = engine().persistentScene().createObject("Canvas");
    canvas->add<Canvas>();
    SceneObject* o = engine().persistentScene().createObject("Label", canvas);
    o->add<UIRect>()->sizeDelta = {400, 200};  // (440, 260)-(840, 460)
    Text* t = o->add<Text>();
    t->text = "00 : 00";
    t->fontSize = 40;
    t->alignment = TextAnchor::UpperLeft;
    ui().draw();
    Bounds b = uiBounds();
    // The tolerances leave room for the space a font keeps beside and above its glyphs.
    EXPECT_NEAR(b.min.x, 440.0f, 4.0f);
    EXPECT_NEAR(b.min.y, 260.0f, 10.0f);
    EXPECT_LT(b.max.y, 310.0f);
    t->alignment = TextAnchor::LowerRight;
    ui().draw();
    b = uiBounds();
    EXPECT_NEAR(b.max.x, 840.0f, 4.0f);
    EXPECT_NEAR(b.max.y, 460.0f, 12.0f);
    EXPECT_GT(b.min.y, 400.0f);
    // Best fit shrinks a text that is too wide for its box.
    t->text = "A very long caption that cannot possibly fit in the box";
    t->bestFit = true;
    ui().draw();
    b = uiBounds();
    EXPECT_GE(b.min.x, 439.0f);
    EXPECT_LE(b.max.x, 841.0f);
}

TEST_F(DrawTest, AFillOverItsShadowLooksAsTheTwoLayersButIsBlendedOnce) {
    // A translucent fill over its soft shadow goes out as one layer with the colours of both:
    // the picture of the shadow with the fill drawn over it, with the fill's pixels blended once.
    Image* img = singleImage();  // (540, 310)-(740, 410)
    img->color = {0.2f, 0.7f, 0.35f, 0.85f};
    img->cornerRadius = 28.0f;
    img->shadowSize = 10.0f;
    img->outlineWidth = 3.0f;
    img->outlineColor = {1, 1, 1, 0.35f};
    ui().draw();  // the shared draw-list data
    const ScreenRect r{{540, 310}, {740, 410}};
    const ImVec4 background(0.85f, 0.75f, 0.6f, 1.0f);
    auto list = [] {
        auto dl = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
        // A list made by hand has no draw command until this reset, and the two pushes below
        // change the current command, so it must come first. The font texture holds the white
        // pixel that untextured shapes sample.
        dl->_ResetForNewFrame();
        dl->PushTextureID(ImGui::GetIO().Fonts->TexID);
        dl->PushClipRectFullScreen();
        return dl;
    };
    struct Case {
        const char* sprite;
        float rounding;  // as drawn at scale 1
        bool ellipse;
    };
    // Rounding is what the hand-made shadow needs to match the sprite: the corner radius of 28,
    // half the height of 100 for the pill, and none for the ellipse.
    for (const Case c : {Case{"Rounded", 28.0f, false}, Case{"Panel", 28.0f, false}, Case{"Pill", 50.0f, false},
                         Case{"Circle", 0.0f, true}}) {
        img->sprite.name = c.sprite;
        auto merged = list(), layered = list();
        uidraw::image(merged.get(), *img, r, 1.0f, Color{});
        // The same as a shadow and then the fill without one.
        const Color shadow = {0, 0, 0, img->shadowColor.a * img->color.a};
        // The shadow as image() is expected to cast it: 4 pixels lower, 10 soft, its alpha scaled
        // by the fill's 0.85.
        uidraw::softShadow(layered.get(), {r.min + vec2(0, 4), r.max + vec2(0, 4)}, c.rounding, c.ellipse, 10.0f,
                           uidraw::toU32(shadow));
        // Off for this call, or the layered list would get a second shadow; back on afterwards,
        // since the next sprite's merged picture needs it.
        img->shadowSize = 0.0f;
        uidraw::image(layered.get(), *img, r, 1.0f, Color{});
        img->shadowSize = 10.0f;

        float worst = 0.0f, sum = 0.0f;
        int samples = 0, mergedLayers = 0, layeredLayers = 0;
        // One sample per pixel, 125 rows of 230, over the rectangle and a margin of 10 to 15
        // pixels for the shadow. The odd fractions keep samples off edges shared by two triangles,
        // where blendAt() would count both.
        for (float y = 300.29f; y < 425.0f; y += 1.0f)
            for (float x = 525.13f; x < 755.0f; x += 1.0f) {
                const ImVec4 a = blendAt(*merged, {x, y}, background, &mergedLayers);
                const ImVec4 b = blendAt(*layered, {x, y}, background, &layeredLayers);
                const float d = std::max({std::abs(a.x - b.x), std::abs(a.y - b.y), std::abs(a.z - b.z)});
                worst = std::max(worst, d);
                sum += d;
                ++samples;
            }
        // Only the fill's soft edge at the corners blends a little differently.
        EXPECT_LT(worst, 0.1f) << c.sprite;
        // On average the pictures differ by less than one step of an 8-bit channel.
        EXPECT_LT(sum / static_cast<float>(samples), 1.0f / 255.0f) << c.sprite;
        // With samples a pixel apart, blending the fill's area once instead of twice saves about
        // 200 * 100 = 20000 layers. An ellipse in that rectangle covers only about 15700 (pi * 100
        // * 50), which still clears the margin of 15000.
        EXPECT_LT(mergedLayers, layeredLayers - 15000) << c.sprite << ": the fill's 20000 pixels blended once";
    }
}
