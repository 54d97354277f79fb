// Screen capture from anywhere, window or not. In a window the live renderer captures the screen
// as it is. Headless there is none: a hidden window of the asked size is opened for this one
// frame (SDL_VIDEODRIVER=offscreen needs no display), the frame drawn with what the caller puts
// over the scene, captured, and the window closed again.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace eng {

class Renderer;
class Window;

/// What draws over the scene in a headless capture (the UI): attached to the hidden window's
/// renderer before the frame, detached after. Either may be empty.
struct CaptureOverlays {
    std::function<bool(Window&, Renderer&)> attach;
    std::function<void()> detach;
};

/// Smallest and largest headless capture sizes, pixels.
inline constexpr int kMinCaptureSize = 64;
inline constexpr int kMaxCaptureWidth = 7680;
inline constexpr int kMaxCaptureHeight = 4320;

/// Writes a PNG of the current frame to `file`; `width` x `height` is the size of a headless
/// capture (a window is captured at its own size). Headless, one frame of no game time runs so
/// the UI lays itself out for the hidden window. False with `error` set when it cannot.
bool captureScreen(const std::filesystem::path& file, int width, int height, const CaptureOverlays& overlays,
                   std::string* error);

}  // namespace eng
