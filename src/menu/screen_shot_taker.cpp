/*
 * Polls the developer keys once a frame and turns them into time-scale changes or a capture
 * request to the renderer. The setting is looked up on each frame, so the component can sit in a
 * scene and do nothing until the key holds 1.
 */
#include "menu/screen_shot_taker.h"

#include <chrono>
#include <ctime>

#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/settings.h"
#include "platform/core/time.h"
#include "platform/render/renderer.h"

void ScreenShotTaker::reflect(eng::Reflect<ScreenShotTaker>&) {}
TRACTOR_REGISTER(ScreenShotTaker);

// A missing key reads as 0, and values other than 1 also count as off.
bool ScreenShotTaker::enabled() { return eng::settings().getInt(kSettingKey, 0) == 1; }

std::filesystem::path ScreenShotTaker::captureFile() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    // The stamp takes 19 characters and a terminator, so 32 bytes are enough.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &tm);
    // Two captures in one second keep both pictures.
    std::filesystem::path p = eng::dataDir() / (std::string(stamp) + ".png");
    // With an error code, exists() returns false on failure instead of throwing, which also ends
    // the loop. Suffixes start at 2: after "12-34-56.png" comes "12-34-56_2.png", then
    // "12-34-56_3.png".
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(p, ec); ++n)
        p = eng::dataDir() / (std::string(stamp) + "_" + std::to_string(n) + ".png");
    return p;
}

void ScreenShotTaker::onFrame() {
    if (!enabled()) return;
    const eng::Input& in = eng::engine().input;
    if (in.keyDown(eng::Key::P)) {
        eng::Time::setTimeScale(kSlowTimeScale);
    } else if (in.keyDown(eng::Key::R)) {
        eng::Time::setTimeScale(1.0f);
    } else if (in.keyDown(eng::Key::S)) {
        eng::Renderer* renderer = eng::Renderer::instance();
        // The time keys above work without a renderer; only the capture needs one.
        if (!renderer) {
            eng::logInfo("ScreenShotTaker: no screen to capture when running headless");
            return;
        }
        renderer->requestCapture(captureFile(), renderer->fittingCaptureMultiple(kSuperSize));
    }
}
