// Kept apart from the drawing code: the renderer's headers name a CPU image type that would
// clash with the UI's Image component.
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
