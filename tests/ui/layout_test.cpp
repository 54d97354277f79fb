// Anchored layout and hit testing on screens of different sizes and shapes.
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"
#include "ui_test_util.h"

using namespace eng;

namespace {

// Compares anchored rectangles and hit tests with positions worked out by hand. LayoutTest loads
// one scene at each Screen size and expects every offset to scale with the height, while the two
// plain tests call the scale and placement functions directly, without a scene. Screen y grows
// downwards, but an anchored position's y moves a box up.
struct Screen {
    int w, h;
};

void expectRect(const ScreenRect& r, vec2 min, vec2 max, const std::string& what) {
    EXPECT_NEAR(r.min.x, min.x, 0.01f) << what;
    EXPECT_NEAR(r.min.y, min.y, 0.01f) << what;
    EXPECT_NEAR(r.max.x, max.x, 0.01f) << what;
    EXPECT_NEAR(r.max.y, max.y, 0.01f) << what;
}

}  // namespace

// UITest is already a gtest Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class LayoutTest : public UITest, public ::testing::WithParamInterface<Screen> {};

TEST_P(LayoutTest, AnchoredRectanglesFollowTheScreenAndPressesFindThem) {
    const Screen sc = GetParam();
    // Replaces the 1280 x 720 set by the fixture before the scene is loaded.
    screen(sc.w, sc.h);
    load("ui_layout");
    // At 1920 x 1080 s is 1.5, so TopLeft spans (15, 15) to (165, 90); 2400 x 1080 has the same s
    // and differs only in W.
    const float W = static_cast<float>(sc.w), H = static_cast<float>(sc.h), s = H / 720.0f;  // matches height
    const std::string size = std::to_string(sc.w) + "x" + std::to_string(sc.h);
    auto rect = [](const char* path) { return find(path)->get<UIRect>()->screenRect(); };
    auto button = [](const char* path) { return static_cast<Selectable*>(find(path)->get<Button>()); };

    EXPECT_NEAR(find("Canvas")->get<Canvas>()->scaleFactor(), s, 1e-5f);
    expectRect(rect("Canvas/TopLeft"), {10 * s, 10 * s}, {110 * s, 60 * s}, "TopLeft " + size);
    expectRect(rect("Canvas/BottomRight"), {W - 140 * s, H - 80 * s}, {W - 20 * s, H - 20 * s}, "BottomRight " + size);
    expectRect(rect("Canvas/Bar"), {20 * s, 0}, {W - 20 * s, 80 * s}, "Bar " + size);
    expectRect(rect("Canvas/Bar/Inner"), {W / 2 - 30 * s, 20 * s}, {W / 2 + 30 * s, 60 * s}, "Inner " + size);

    UISystem& u = ui();
    EXPECT_EQ(u.selectableAt({60 * s, 35 * s}), button("Canvas/TopLeft")) << size;
    EXPECT_EQ(u.selectableAt({9 * s, 35 * s}), nullptr) << size;  // just left of it
    EXPECT_EQ(u.selectableAt({W - 30 * s, H - 30 * s}), button("Canvas/BottomRight")) << size;
    EXPECT_EQ(u.selectableAt({W - 10 * s, H - 30 * s}), nullptr) << size;
    EXPECT_EQ(u.selectableAt({W / 2, 40 * s}), button("Canvas/Bar/Inner")) << size;
    // The bar's own image lets presses through (raycastTarget off).
    EXPECT_EQ(u.raycast({W / 2 + 100 * s, 40 * s}), nullptr) << size;

    // Turned a quarter: tall and thin now.
    const vec2 c(W / 2, H / 2 + 200 * s);
    // The same 80 units hit downwards and miss sideways, so the hit test has to take the rotation
    // into account.
    EXPECT_EQ(u.selectableAt(c + vec2(0, 80 * s)), button("Canvas/Turned")) << size;
    EXPECT_EQ(u.selectableAt(c + vec2(80 * s, 0)), nullptr) << size;
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutTest,
                         ::testing::Values(Screen{1280, 720}, Screen{1920, 1080}, Screen{2400, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

TEST(CanvasScaleTest, MatchBlendsWidthAndHeightInLogSpace) {
    Canvas c;
    c.referenceResolution = {1280, 720};
    struct Case {
        vec2 screen;
        float match, scale;
    };
    const Case cases[] = {
        {{1280, 720}, 0.5f, 1.0f}, {{2560, 1440}, 0.5f, 2.0f},           {{2560, 720}, 0.0f, 2.0f},
        {{2560, 720}, 1.0f, 1.0f}, {{2560, 720}, 0.5f, std::sqrt(2.0f)}, {{640, 720}, 0.5f, std::sqrt(0.5f)},
    };
    // At 2560 x 720 the ratios are 2 and 1: an even blend of logarithms gives sqrt(2), about
    // 1.414, where a plain average would give 1.5.
    for (const Case& k : cases) {
        c.matchWidthOrHeight = k.match;
        EXPECT_NEAR(c.scaleFactor(k.screen), k.scale, 1e-5f) << k.screen.x << "x" << k.screen.y << " match " << k.match;
    }
}

TEST(UIRectTest, StretchedRectanglesKeepTheirMarginsAndPivotMovesTheBox) {
    const ScreenRect parent{{100, 100}, {500, 300}};  // 400 x 200
    UIRect r;
    r.fillParent();
    expectRect(UIRect::place(parent, r, 1.0f), {100, 100}, {500, 300}, "fill");
    // The pivot is central, so the delta is shared by both sides: x 100..500 becomes 110..490, and
    // at scale 2 it becomes 120..480.
    r.sizeDelta = {-20, -10};  // 10 px margin left/right, 5 px top/bottom
    expectRect(UIRect::place(parent, r, 1.0f), {110, 105}, {490, 295}, "margins");
    expectRect(UIRect::place(parent, r, 2.0f), {120, 110}, {480, 290}, "margins scaled");
    UIRect p;  // fixed 100 x 100 at the parent's centre; pivot bottom-left, moved up-right
    p.pivot = {0, 0};
    p.anchoredPosition = {10, 20};
    // The parent's centre is (300, 200); 10 right and 20 up puts the pivot at (310, 180), and the
    // box extends right and up from there.
    expectRect(UIRect::place(parent, p, 1.0f), {310, 80}, {410, 180}, "pivot");
}
