// Quality: the engine's graphics quality levels. The game uses index 1 (low) and 4 (high);
// they differ in shadows, anti-aliasing, draw distance, lighting detail and particle budget.
//
//   0 "Very Low"  no shadows,               no MSAA, draw 150 m,  no specular, particles x0.25, layers x0.6
//   1 "Low"       no shadows,               no MSAA, draw 250 m,  no specular, particles x0.5, layers x0.75
//   2 "Medium"    shadows 1024 over 50 m,   no MSAA, draw 400 m,  aniso 4,     particles x0.75
//   3 "High"      shadows 2048 over 70 m,   MSAA 2,  draw 600 m,  aniso 8,     particles x1
//   4 "Very High" soft shadows 2048 / 80 m, MSAA 4,  draw 1000 m, aniso 8,     particles x1
//   5 "Ultra"     soft shadows 4096 / 120 m, MSAA 4, draw 1500 m, aniso 16,    particles x1
// (specular highlights from level 2 on; "aniso": anisotropic texture filtering; textures blend
// between mipmap levels from level 2 on: a quarter of a software-rendered frame at Low;
// "layers": the cameras' per-layer cull distances, which hold the small props, are multiplied;
// Very Low to Medium convert colours to and from linear light by square roots instead of pow,
// the same picture within 1 of 255 at a fraction of a software rasterizer's shading cost;
// Very Low and Low also draw round primitives farther than 20 times their size with 16 sides
// instead of 32: their outline then stays within half a pixel of the round one at 1280 x 720,
// and a software rasterizer pays for every tiny triangle; and they light surfaces per vertex
// (the sun and the ambient light, exact on flat faces) with fog per vertex where the triangles
// are small for their distance, so a pixel without local lights costs a texture read, a few
// multiplications and one square root.)
//
// Until the game sets a level, the machine's recommended one applies: the renderer sets it when
// it starts, 1 ("Low") on software rasterizers and 2 ("Medium") on a GPU. The game applies the
// player's choice with setLevel at start-up and whenever it changes:
//     eng::Quality::setLevel(highQualityChosen ? 4 : 1);
//
// Changing anti-aliasing reallocates the scene buffers ("expensive"): with
// applyExpensiveChanges false it waits for the next reallocation (a window resize or a
// render-scale change); everything else applies at once. Software rasterizers (llvmpipe) get
// no multisampling and no anisotropic filtering at any level: they cost them more than the rest
// of the frame (a field of grass seen at a grazing angle took seconds a frame). Works headless.
#pragma once

#include <string>
#include <vector>

namespace eng {

struct QualityLevel {
    std::string name;
    int shadowResolution = 0;     ///< shadow map texels per side; 0: no shadows
    float shadowDistance = 0.0f;  ///< metres of view covered by the shadow map
    bool softShadows = false;     ///< wider filtered shadow edges
    int msaa = 0;                 ///< samples; 0 or 1: none
    float drawDistance = 250.0f;  ///< metres; nothing farther is drawn, whatever the camera says
    bool specular = true;         ///< highlights and sun glint on water
    float particleBudget = 1.0f;  ///< multiplies particle rates and maxima
    int anisotropy = 0;           ///< most texture samples at grazing angles; 0 or 1: none
    bool trilinear = true;        ///< blends between mipmap levels (off: the nearest level)
    float layerCullScale = 1.0f;  ///< multiplies the cameras' per-layer cull distances
    bool fastGamma = false;       ///< surfaces convert to and from linear light by square roots, not pow
    /// Round primitives (cylinders, spheres ...) farther than this many times their size take
    /// their coarse form (16 sides instead of 32); 0: never.
    float coarseRoundsBeyond = 0.0f;
    bool vertexLighting = false;  ///< sun and ambient light per vertex (without shadows and highlights)
};

class Quality {
public:
    static int level();
    static int count();
    /// Sets the level (clamped to the valid range); from then on the recommended level no
    /// longer applies.
    static void setLevel(int index, bool applyExpensiveChanges = true);
    /// The level this machine should start at (2 until a renderer has looked at the GPU).
    static int recommendedLevel();
    /// The renderer's recommendation; it becomes the level while no level has been set.
    static void setRecommendedLevel(int index);
    static const std::vector<std::string>& names();
    static const QualityLevel& current();
    static const QualityLevel& at(int index);
    /// The level whose MSAA and shadow map size the GPU buffers use.
    static const QualityLevel& buffers();
    /// Adopts the current level's buffer settings (the renderer calls this when it reallocates).
    static void adoptBufferSettings();
};

}  // namespace eng
