// Kept apart from the drawing code, which has no need of the renderer's headers.
#include <imgui.h>

#include <cstdint>

#include "platform/render/renderer.h"

namespace eng::uidraw {

ImTextureID rendererTexture(std::string_view name) {
    Renderer* r = Renderer::instance();
    if (!r) return nullptr;
    return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(r->texture(name)));
}

}  // namespace eng::uidraw
