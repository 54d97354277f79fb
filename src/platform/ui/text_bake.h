// Layered lines of text (shadow, outline ring, face) drawn once into a texture of their own and
// then as one quad while they stay the same.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace eng {

/// An outlined line is nine to fourteen blended copies of its glyphs, and a software rasterizer
/// pays for each copy's pixels; the line baked into a texture costs its box once. A line is baked
/// once it has looked the same (up to a move by whole pixels) in two passes running, and let go
/// when a pass no longer draws it.
class TextBake {
public:
    TextBake() = default;
    TextBake(const TextBake&) = delete;
    TextBake& operator=(const TextBake&) = delete;

    /// Draws the layers of one line (`layers`: the font atlas's triangles in screen pixels) into
    /// `dl`: as the quad of its texture when baked, otherwise as they are.
    void draw(ImDrawList* dl, const ImDrawList& layers);
    /// Bakes the lines due through `render` (the back end's draw of ImGui draw data into the
    /// bound framebuffer) and lets go of those this pass did not draw. Called once a pass, after
    /// the last draw() and before the pass's draw data is rendered.
    void endPass(const std::function<void(ImDrawData*)>& render);
    /// Frees every texture, while the GL context that made them is current (its end frees
    /// them too).
    void clear();

    /// Lines drawn as a baked quad in the last pass (for tests).
    int bakedDrawn() const { return bakedDrawn_; }

private:
    struct Entry {
        uint64_t key = 0;
        int width = 0, height = 0;
        unsigned texture = 0, framebuffer = 0;
        int seen = 0;                      // passes the line was drawn in
        int lastPass = 0;                  // the last of them
        bool failed = false;               // no framebuffer for it: drawn as layers
        std::vector<ImDrawVert> vertices;  // kept until baked, moved to the texture's origin
        std::vector<ImDrawIdx> indices;
    };
    void bake(Entry& e, const std::function<void(ImDrawData*)>& render);
    static void release(Entry& e);

    std::vector<Entry> entries_;
    int pass_ = 1;
    int bakedDrawn_ = 0, bakedNow_ = 0;
};

}  // namespace eng
