// Material: how a surface is shaded. Materials are plain values held by the renderers; the GL
// renderer groups draws whose mesh and material are equal into one instanced draw call.
//
// Authoring (a material field in a scene or template file), either by name from
// content/materials.json:
//     "material": "TractorRed"
// or inline, every key optional:
//     "material": { "shader": "Lit", "color": [0.8, 0.1, 0.1], "texture": "checker",
//                   "tiling": [4, 4], "emission": [0, 0, 0], "smoothness": 0.3,
//                   "secondColor": [0, 0, 0] }
// or named with changes:  { "base": "TractorRed", "color": "#2a8c2a" }
// content/materials.json is an object of name -> inline material. An unknown name or key is a
// clear error naming the field.
//
// Shaders:
//   Lit          sun, ambient, point/spot lights, shadows, fog; colour x texture x vertex colour
//   Unlit        colour x texture, no lighting (fog still applies)
//   Transparent  Lit with colour alpha, drawn after opaque surfaces, back to front
//   Water        animated waves, fresnel between `color` (shallow) and `secondColor` (deep),
//                sky reflection and sun glint; colour alpha is the opacity
//   Sky          gradient sky: `color` at the zenith, `secondColor` at the horizon, the ground
//                below the horizon a darker horizon colour, a sun disc in the light's direction
//   Particle     soft additive-free billboards (used by particle systems)
#pragma once

#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace eng {

enum class ShaderKind { Lit, Unlit, Transparent, Water, Sky, Particle };

struct Material {
    std::string name;  ///< library name it came from, empty for inline materials
    ShaderKind shader = ShaderKind::Lit;
    Color color{1, 1, 1, 1};
    Color secondColor{0, 0, 0, 1};
    std::string texture;  ///< empty: none (see texture.h for names)
    vec2 tiling{1.0f, 1.0f};
    Color emission{0, 0, 0, 1};  ///< added light, independent of lighting
    float smoothness = 0.2f;     ///< 0 matte .. 1 glossy highlight

    bool operator==(const Material&) const = default;
    bool transparent() const { return shader == ShaderKind::Transparent || shader == ShaderKind::Water; }

    /// A material of the library in content/materials.json, or nullptr (file read on first use,
    /// again after the content folder changes).
    static const Material* find(std::string_view name);
    /// The default sky: blue gradient with a warm horizon.
    static Material defaultSky();
};

template <>
struct Codec<Material> {
    static json write(const Material& m);
    static void read(Material& m, const json& j, RefResolver& refs);
    static void copy(Material& d, const Material& s, const CloneMap&) { d = s; }
};

}  // namespace eng

TRACTOR_ENUM(eng::ShaderKind, Lit, Unlit, Transparent, Water, Sky, Particle)
