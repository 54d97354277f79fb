// UI cost per frame for a HUD-sized canvas: the input pass (layout and hit testing) and the
// draw pass (building the ImGui draw lists, no GL).
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace {

/// `n` buttons, each a panel with a shadow, an icon and an outlined label (3 graphics each).
void buildHud(int n) {
    eng::log().echo = false;
    // The sizes run one after another in the same process, so each HUD starts from a freshly reset
    // engine.
    eng::engine().reset();
    eng::Scene& s = eng::engine().persistentScene();
    eng::SceneObject* canvas = s.createObject("Canvas");
    canvas->add<eng::Canvas>();
    for (int i = 0; i < n; ++i) {
        eng::SceneObject* b = s.createObject("Button", canvas);
        auto* r = b->add<eng::UIRect>();
        r->anchorMin = r->anchorMax = {0.0f, 1.0f};
        // Ten buttons to a row, 120 apart across and 70 down. For i = 23 the column is 3 and the
        // row is 2, giving (420, -200).
        r->anchoredPosition = {60.0f + static_cast<float>(i % 10) * 120.0f,
                               -60.0f - static_cast<float>(i / 10) * 70.0f};
        r->sizeDelta = {110, 60};
        auto* img = b->add<eng::Image>();
        img->sprite.name = "Panel";
        img->shadowSize = 10;
        b->add<eng::Button>();
        eng::SceneObject* icon = s.createObject("Icon", b);
        icon->add<eng::UIRect>()->sizeDelta = {30, 30};
        icon->add<eng::Image>()->sprite.name = i % 2 ? "Coin" : "Gear";
        eng::SceneObject* label = s.createObject("Label", b);
        label->add<eng::UIRect>()->fillParent();
        auto* t = label->add<eng::Text>();
        t->text = "Level " + std::to_string(i + 1);
        t->outlineWidth = 2;
    }
}

void BM_UIInputPass(benchmark::State& state) {
    buildHud(static_cast<int>(state.range(0)));
    eng::Touch t;
    t.position = {300, 300};
    t.phase = eng::TouchPhase::Stationary;
    // Set once before the loop: each pass sees the same held touch, with no new press or release
    // between passes.
    eng::engine().input.setTouches({t});
    for (auto _ : state) eng::ui().update();
    // Three graphics per button (panel, icon, label), so 50 buttons count as 150 items a pass and
    // the rates of different sizes can be compared.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 3);
    eng::engine().reset();
}
BENCHMARK(BM_UIInputPass)->Arg(10)->Arg(50)->Arg(100);

void BM_UIDrawPass(benchmark::State& state) {
    buildHud(static_cast<int>(state.range(0)));
    // update() is not called in this benchmark, so the time is that of draw() alone.
    for (auto _ : state) eng::ui().draw();
    state.SetItemsProcessed(state.iterations() * state.range(0) * 3);
    eng::engine().reset();
}
BENCHMARK(BM_UIDrawPass)->Arg(10)->Arg(50)->Arg(100);

void BM_UIRadialFill(benchmark::State& state) {
    buildHud(1);
    // The path relies on the object names given in buildHud; with one button it can match only
    // that button's panel.
    auto* img = eng::engine().persistentScene().find("Canvas/Button")->get<eng::Image>();
    img->fillMethod = eng::FillMethod::Radial360;
    // A partial fill of 0.7 covers 252 of 360 degrees. Only the panel is filled this way; the icon
    // and label are still part of each timed draw.
    img->setFillAmount(0.7f);
    for (auto _ : state) eng::ui().draw();
    eng::engine().reset();
}
BENCHMARK(BM_UIRadialFill);

}  // namespace

BENCHMARK_MAIN();
