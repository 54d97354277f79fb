/*
 * Turns lines of layered glyph triangles that repeat from pass to pass into textures. draw()
 * hashes a line's triangles to find its entry, counts the passes it turns up in and queues either
 * the texture's quad or the triangles themselves. endPass() renders the copies draw() kept into
 * textures, drops entries the pass did not use and moves the pass number on, so it must follow the
 * last draw() of a pass.
 */
#include "platform/ui/text_bake.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {

constexpr int kMaxEntries = 64;
constexpr int kMaxSide = 4096;

uint64_t fnv(uint64_t h, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

/// The texture holds premultiplied colour: drawn with "one, one minus alpha" it gives the very
/// picture the layers blended one by one would.
void premultipliedBlend(const ImDrawList*, const ImDrawCmd*) {
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void append(ImDrawList* dl, const ImDrawList& src) {
    dl->PrimReserve(src.IdxBuffer.Size, src.VtxBuffer.Size);
    // Read after PrimReserve, which can restart the vertex numbering when 16-bit indices would
    // overflow. Source indices count from 0, so with base 100 index 2 becomes 102.
    const auto base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
    for (const ImDrawVert& v : src.VtxBuffer) dl->PrimWriteVtx(v.pos, v.uv, v.col);
    for (const ImDrawIdx i : src.IdxBuffer) dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
}

}  // namespace

void TextBake::clear() {
    for (Entry& e : entries_) release(e);
    entries_.clear();
}

void TextBake::release(Entry& e) {
    if (e.framebuffer) glDeleteFramebuffers(1, &e.framebuffer);
    if (e.texture) glDeleteTextures(1, &e.texture);
    e.framebuffer = e.texture = 0;
}

void TextBake::draw(ImDrawList* dl, const ImDrawList& layers) {
    // Without vertices the box below would keep its FLT_MAX limits, which do not fit an int.
    if (layers.VtxBuffer.empty()) return;
    ImVec2 lo(FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX);
    for (const ImDrawVert& v : layers.VtxBuffer) {
        lo = ImVec2(std::min(lo.x, v.pos.x), std::min(lo.y, v.pos.y));
        hi = ImVec2(std::max(hi.x, v.pos.x), std::max(hi.y, v.pos.y));
    }
    // The box is widened to whole pixels: x from 10.25 to 50.5 gives ox 10 and width 51 - 10 = 41.
    const float ox = std::floor(lo.x), oy = std::floor(lo.y);
    const int width = static_cast<int>(std::ceil(hi.x) - ox), height = static_cast<int>(std::ceil(hi.y) - oy);
    // The same line moved by whole pixels is the same picture.
    uint64_t key = 0xcbf29ce484222325ull;
    for (const ImDrawVert& v : layers.VtxBuffer) {
        // With the leftmost vertex at 10.25 or at 13.25 its offset is 0.25 both times, so the key
        // matches; at 10.5 it differs.
        const float rel[2] = {v.pos.x - ox, v.pos.y - oy};
        key = fnv(fnv(fnv(key, rel, sizeof rel), &v.uv, sizeof v.uv), &v.col, sizeof v.col);
    }
    key = fnv(key, layers.IdxBuffer.Data, static_cast<size_t>(layers.IdxBuffer.Size) * sizeof(ImDrawIdx));

    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
    // A line that is too large, or new while 64 entries exist, gets no entry and is drawn as
    // layers; endPass() makes room again.
    if (it == entries_.end() && width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
        static_cast<int>(entries_.size()) < kMaxEntries) {
        entries_.push_back({});
        it = entries_.end() - 1;
        it->key = key, it->width = width, it->height = height;
    }
    // The same line drawn twice in a pass counts once. endPass() drops an entry after one missed
    // pass, so seen counts passes in a row.
    if (it != entries_.end() && it->lastPass != pass_) {
        it->lastPass = pass_;
        ++it->seen;
    }
    if (it != entries_.end() && it->texture) {
        dl->AddCallback(premultipliedBlend, nullptr);
        // The v coordinates are flipped because GL keeps the top row of a rendered picture at v =
        // 1.
        dl->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(it->texture)), ImVec2(ox, oy),
                     ImVec2(ox + static_cast<float>(width), oy + static_cast<float>(height)), ImVec2(0, 1),
                     ImVec2(1, 0));
        dl->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
        ++bakedNow_;
        return;
    }
    // In its second pass a line is copied for endPass() to bake and still drawn as layers; the
    // third pass draws the quad. A failed entry is not copied again.
    if (it != entries_.end() && it->seen >= 2 && !it->failed && it->vertices.empty()) {
        it->vertices.assign(layers.VtxBuffer.begin(), layers.VtxBuffer.end());
        for (ImDrawVert& v : it->vertices) v.pos = ImVec2(v.pos.x - ox, v.pos.y - oy);
        it->indices.assign(layers.IdxBuffer.begin(), layers.IdxBuffer.end());
    }
    append(dl, layers);
}

void TextBake::bake(Entry& e, const std::function<void(ImDrawData*)>& render) {
    GLint drawFb = 0, readFb = 0, texture = 0;
    GLfloat clearColor[4] = {};
    // Binding GL_FRAMEBUFFER replaces both the draw and the read binding, so both are saved.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFb);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFb);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);

    glGenTextures(1, &e.texture);
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, e.width, e.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Texel for pixel: the quad lies on whole pixels at the texture's own size.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &e.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, e.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, e.texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        // Scissoring would also limit glClear, and the layers must start from full transparency
        // for their alpha to add up right.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        ImDrawList list(ImGui::GetDrawListSharedData());
        list._ResetForNewFrame();
        list.PushClipRect(ImVec2(0, 0), ImVec2(static_cast<float>(e.width), static_cast<float>(e.height)));
        list.PushTextureID(ImGui::GetIO().Fonts->TexID);
        list.PrimReserve(static_cast<int>(e.indices.size()), static_cast<int>(e.vertices.size()));
        for (const ImDrawVert& v : e.vertices) list.PrimWriteVtx(v.pos, v.uv, v.col);
        for (const ImDrawIdx i : e.indices) list.PrimWriteIdx(i);
        ImDrawList* lists[] = {&list};
        ImDrawData data;
        data.Valid = true;
        data.CmdLists = lists;
        data.CmdListsCount = 1;
        data.TotalVtxCount = list.VtxBuffer.Size;
        data.TotalIdxCount = list.IdxBuffer.Size;
        data.DisplayPos = ImVec2(0, 0);
        data.DisplaySize = ImVec2(static_cast<float>(e.width), static_cast<float>(e.height));
        data.FramebufferScale = ImVec2(1, 1);
        render(&data);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFb));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFb));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    if (!complete) release(e), e.failed = true;
}

void TextBake::endPass(const std::function<void(ImDrawData*)>& render) {
    // Lines not drawn in this pass go; the others that are due are baked.
    for (size_t i = 0; i < entries_.size();) {
        Entry& e = entries_[i];
        // Entry frees no GL names itself, so release() comes first. The last entry fills the gap,
        // and i stays put to check it next. Textures queued in this pass are kept, as its draw
        // data has yet to be rendered.
        if (e.lastPass != pass_) {
            release(e);
            entries_[i] = std::move(entries_.back());
            entries_.pop_back();
            continue;
        }
        // Without a render function the copies stay for a later pass.
        if (!e.texture && !e.vertices.empty() && render) {
            bake(e, render);
            e.vertices.clear(), e.vertices.shrink_to_fit();
            e.indices.clear(), e.indices.shrink_to_fit();
        }
        ++i;
    }
    bakedDrawn_ = bakedNow_;
    bakedNow_ = 0;
    ++pass_;
}

}  // namespace eng
