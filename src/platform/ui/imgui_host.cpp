/*
 * Creates the Dear ImGui context on first demand and bakes the UI faces into its font atlas. Both
 * font accessors call ensureContext() first, so callers need no set-up order of their own. The
 * face pointers are kept at file level but belong to the atlas, so they must not be used after it
 * is gone.
 */
#include "platform/ui/imgui_host.h"

#include <imgui.h>

#include <filesystem>

#include "platform/core/log.h"

namespace eng::imgui {

namespace {

constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr float kGameSize = 48.0f;  // baked size; texts up to this size stay sharp
constexpr float kDevSize = 16.0f;

// Latin-1, dashes, quotes, bullet, ellipsis, the euro sign, arrows, the star and the check mark.
const ImWchar kRanges[] = {0x0020, 0x00FF, 0x2013, 0x2026, 0x20AC, 0x20AC, 0x2190,
                           0x2193, 0x2605, 0x2606, 0x2713, 0x2714, 0};

struct Fonts {
    ImFont* regular = nullptr;
    ImFont* bold = nullptr;
    ImFont* dev = nullptr;
};
Fonts fonts;

// Returns null for a missing file; testing first matters because ImGui asserts on a font file it
// cannot open. ImGui keeps the pointer to kRanges instead of copying it, so the table must stay
// alive until the atlas is built.
ImFont* load(ImFontAtlas& atlas, const char* path, float size, int oversample) {
    if (!std::filesystem::exists(path)) return nullptr;
    ImFontConfig cfg;
    cfg.OversampleH = oversample;
    cfg.OversampleV = 1;
    cfg.PixelSnapH = false;
    return atlas.AddFontFromFileTTF(path, size, &cfg, kRanges);
}

}  // namespace

void ensureContext() {
    // The current context doubles as the "already done" mark, which makes repeated calls cheap.
    if (ImGui::GetCurrentContext()) return;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the executable
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(1280, 720);
    ImFontAtlas& atlas = *io.Fonts;
    fonts.dev = load(atlas, kRegular, kDevSize, 2);
    fonts.regular = load(atlas, kRegular, kGameSize, 1);
    fonts.bold = load(atlas, kBold, kGameSize, 1);
    if (!fonts.dev || !fonts.regular) {
        logWarning("UI: DejaVu Sans not found (" + std::string(kRegular) + "); using the built-in font");
        ImFont* builtin = atlas.AddFontDefault();
        if (!fonts.dev) fonts.dev = builtin;
        if (!fonts.regular) fonts.regular = builtin;
    }
    // This follows the fallback above so that regular is already set: a missing bold file gives
    // the regular face, never null.
    if (!fonts.bold) fonts.bold = fonts.regular;
    io.FontDefault = fonts.dev;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // Every face has to be added before this call. The pixels and size are not used here.
    atlas.GetTexDataAsRGBA32(&pixels, &w, &h);  // builds the atlas; the GL back end uploads it

    ImGuiStyle& style = ImGui::GetStyle();
    ImGui::StyleColorsDark(&style);
    style.WindowRounding = 6.0f;
    style.FrameRounding = 4.0f;
    style.Colors[ImGuiCol_WindowBg].w = 0.92f;
}

ImFont* gameFont(bool bold) {
    ensureContext();
    return bold ? fonts.bold : fonts.regular;
}

ImFont* devFont() {
    ensureContext();
    return fonts.dev;
}

}  // namespace eng::imgui
