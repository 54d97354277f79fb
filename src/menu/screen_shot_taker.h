// ScreenShotTaker: developer keys, for making store pictures and checking scenes. Off unless the
// settings store's "DeveloperKeys" holds 1 (add "DeveloperKeys": 1 to settings.json in the data
// folder), so in normal play S brakes and P and R do nothing here. When on, at most one action a
// frame: P slows time to 0.0001, R brings it back to 1, S captures the screen at 4 times its
// size (less when that would pass the GL framebuffer limit) into a PNG in the data folder, named
// by the local time ("2024-05-01_12-34-56.png").
#pragma once

#include <filesystem>

#include "platform/core/component.h"

class ScreenShotTaker : public eng::Component {
    TRACTOR_COMPONENT(ScreenShotTaker)
public:
    static constexpr const char* kSettingKey = "DeveloperKeys";
    static constexpr int kSuperSize = 4;
    static constexpr float kSlowTimeScale = 0.0001f;

    void onFrame() override;

    /// The developer setting is on.
    static bool enabled();
    /// A free file name for a capture taken now.
    static std::filesystem::path captureFile();
};
