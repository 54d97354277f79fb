// Renderer frame cost under whatever GL the machine has (CI: Mesa llvmpipe through
// SDL_VIDEODRIVER=offscreen): the fixture scene and a 200-object scene at 1280 x 720, at quality
// levels 1 and 4, on GL 3.3 core and GL ES 3.0. Each iteration renders one frame and waits for
// the GPU. Counters: cpu_ms and gpu_ms (the renderer's own frame timings), draw_calls.
//
//   SDL_VIDEODRIVER=offscreen build/bench/bench_render
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/quality.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/window/window.h"

namespace {

struct Context {
    eng::Window window;
    std::unique_ptr<eng::Renderer> renderer;
    bool gles = false;
};

/// One window at a time; reopened when the kind of context changes.
Context* context(bool gles, benchmark::State& state) {
    static std::unique_ptr<Context> ctx;
    if (ctx && ctx->gles == gles) return ctx.get();
    if (ctx) {
        ctx->renderer.reset();
        ctx->window.close();
    }
    ctx = std::make_unique<Context>();
    ctx->gles = gles;
    eng::WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.hidden = true;
    o.vsync = false;
    o.gles = gles;
    std::string error;
    if (!ctx->window.open(o, &error)) {
        state.SkipWithError(("no GL context: " + error).c_str());
        ctx.reset();
        return nullptr;
    }
    ctx->renderer = std::make_unique<eng::Renderer>(ctx->window);
    if (!ctx->renderer->ok()) {
        state.SkipWithError(("renderer failed: " + ctx->renderer->error()).c_str());
        ctx.reset();
        return nullptr;
    }
    return ctx.get();
}

/// A lit yard of 200 objects: five primitives in four materials, on a ground plane.
void build200() {
    eng::Scene& s = *eng::engine().activeScene();
    auto* sun = s.createObject("Sun");
    sun->transform.setEulerAngles({45, 60, 0});
    sun->add<eng::Light>();
    auto* cam = s.createObject("Camera");
    cam->tag = "MainCamera";
    cam->transform.setPosition({0, 9, -18});
    cam->transform.setEulerAngles({25, 0, 0});
    cam->add<eng::Camera>();
    auto* ground = s.createObject("Ground");
    ground->transform.setLocalScale({80, 1, 80});
    ground->add<eng::MeshRenderer>()->mesh = "plane";
    const char* meshes[] = {"box", "sphere", "cylinder", "capsule", "cone"};
    const eng::Color colours[] = {
        {0.8f, 0.2f, 0.1f, 1}, {0.2f, 0.6f, 0.2f, 1}, {0.9f, 0.8f, 0.5f, 1}, {0.3f, 0.4f, 0.8f, 1}};
    for (int i = 0; i < 200; ++i) {
        auto* o = s.createObject("Thing" + std::to_string(i));
        o->transform.setPosition({-19.0f + 2.0f * (i % 20), 0.6f, -2.0f + 2.5f * (i / 20)});
        o->transform.setEulerAngles({0, 17.0f * i, 0});
        auto* mr = o->add<eng::MeshRenderer>();
        mr->mesh = meshes[i % 5];
        mr->material.color = colours[(i / 5) % 4];
        mr->material.texture = i % 2 ? "wood" : "";
    }
}

void renderScene(benchmark::State& state) {
    const bool objects200 = state.range(0) == 1;
    const int quality = static_cast<int>(state.range(1));
    const bool gles = state.range(2) == 1;
    eng::log().echo = false;
    Context* ctx = context(gles, state);
    if (!ctx) return;
    eng::engine().reset();
    eng::engine().contentDir = TRACTOR_SOURCE_DIR "/tests/fixtures";
    eng::Quality::setLevel(quality, true);
    if (!eng::engine().loadSceneNow(objects200 ? "render_empty" : "render_box")) {
        state.SkipWithError("fixture scene missing");
        return;
    }
    if (objects200) build200();
    for (int i = 0; i < 5; ++i) eng::engine().frame(1.0f / 60.0f);  // shaders, uploads
    for (auto _ : state) {
        eng::engine().frame(1.0f / 60.0f);
        glFinish();
    }
    for (int i = 0; i < 4; ++i) eng::engine().frame(1.0f / 60.0f);  // let the last GPU times arrive
    eng::graphics().captureFrameTimings();
    eng::FrameTiming t[8];
    const uint32_t n = eng::graphics().getLatestTimings(8, t);
    double cpu = 0, gpu = 0;
    for (uint32_t i = 0; i < n; ++i) cpu += t[i].cpuFrameTime, gpu += t[i].gpuFrameTime;
    state.counters["cpu_ms"] = n ? cpu / n : 0.0;
    state.counters["gpu_ms"] = n ? gpu / n : 0.0;
    state.counters["draw_calls"] = eng::graphics().stats().drawCalls;
    state.SetLabel(std::string(objects200 ? "200 objects" : "fixture") + ", quality " + std::to_string(quality) +
                   (gles ? ", GLES 3.0" : ", GL 3.3"));
    eng::engine().reset();
}

BENCHMARK(renderScene)
    ->ArgNames({"objects200", "quality", "gles"})
    ->ArgsProduct({{0, 1}, {1, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
