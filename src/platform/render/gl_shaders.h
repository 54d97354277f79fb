// GLSL sources of the renderer and their compilation. Each source is written once for both
// GL 3.3 core and GL ES 3.0: the version line (and ES precision) is put in front at start-up,
// followed by the variant's #defines.
#pragma once

#include <epoxy/gl.h>

#include <string>

namespace eng {

/// Variant switches of the surface shader.
enum SurfaceFlags : unsigned {
    kUnlit = 1u << 0,
    kWater = 1u << 1,
    kShadows = 1u << 2,
    kSoftShadows = 1u << 3,
    kSpecular = 1u << 4,
    /// Point and spot lights near the camera: without them the light loop is left out, which
    /// software rasterizers run even for no light at all (a third of a frame there).
    kLocalLights = 1u << 5,
    /// The gamma curves from square roots instead of pow (the look within 1 of 255).
    kFastGamma = 1u << 6,
    /// Sun and ambient light per vertex (no shadows, no highlights); with no local lights the
    /// pixel is the texture times the lit vertex colour, with fog.
    kVertexLight = 1u << 7,
    /// A material without a texture reads none (its texture would be white): a software
    /// rasterizer's texture reads are a fifth of its shading.
    kUntextured = 1u << 8,
    /// With kVertexLight and no local lights: the fog factor per vertex too, for triangles
    /// small enough for their distance that it interpolates within a 128th (the renderer
    /// decides per draw); the length and exponential per pixel were a fifth of its shading.
    kVertexFog = 1u << 9,
};

enum class ShaderSource { Surface, Sky, Particle, Depth };

/// Compiles and links a program; 0 with `error` set on failure.
GLuint buildProgram(ShaderSource source, const std::string& versionLine, bool gles, unsigned flags, std::string& error);

}  // namespace eng
