// Shared set-up of the UI tests: a fresh engine on the test fixtures, a chosen screen size, a
// behaviour whose operations record how bindings called them, and pointer/controller helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/render/graphics.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "support/engine_fixture.h"

/// Records the calls bindings make.
class UITestTarget : public eng::Component {
    TRACTOR_COMPONENT(UITestTarget)
public:
    int hits = 0;
    std::vector<int> taken;
    std::vector<eng::SceneObject*> picked;
    std::vector<eng::Button*> pickedButtons;
    std::vector<std::string> names;
    std::vector<bool> flags;
    std::vector<float> levels;

    void Hit() { ++hits; }
    void Take(int v) { taken.push_back(v); }
    void Pick(eng::SceneObject* o) { picked.push_back(o); }
    void PickButton(eng::Button* b) { pickedButtons.push_back(b); }
    void Name(std::string s) { names.push_back(std::move(s)); }
    void SetFlag(bool on) { flags.push_back(on); }
    void SetLevel(float v) { levels.push_back(v); }
};

class UITest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::freshEngine();
        screen(1280, 720);
    }
    void TearDown() override {
        eng::engine().reset();
        screen(1280, 720);
    }

    static void screen(int w, int h) { eng::graphics().setScreenSize(w, h); }

    void load(const char* scene) {
        std::string error;
        ASSERT_TRUE(eng::engine().loadSceneNow(scene, &error)) << error;
    }
    static eng::SceneObject* find(const char* path) { return eng::engine().find(path); }

    /// A frame with one touch at `at` in the given phase.
    static void touch(eng::vec2 at, eng::TouchPhase phase, int id = 0) {
        eng::Touch t;
        t.id = id;
        t.position = at;
        t.phase = phase;
        eng::engine().input.setTouches({t});
        eng::engine().frame(1.0f / 60.0f);
        if (phase == eng::TouchPhase::Ended) eng::engine().input.setTouches({});
    }
    /// Press and release at one place, in two frames.
    static void tap(eng::vec2 at) {
        touch(at, eng::TouchPhase::Began);
        touch(at, eng::TouchPhase::Ended);
    }
};
