// Quality: the engine's graphics quality levels. The game uses index 1 (low) and 4 (high);
// they differ in shadows, anti-aliasing, draw distance, lighting detail and particle budget.
//
//   0 "Very Low"  no shadows, no MSAA,   draw 150 m, vertex-simple lighting, particles x0.25
//   1 "Low"       no shadows, no MSAA,   draw 250 m, no specular,            particles x0.5
//   2 "Medium"    shadows 1024, no MSAA, draw 400 m,                         particles x0.75
//   3 "High"      shadows 2048, MSAA 2,  draw 600 m,                         particles x1
//   4 "Very High" soft shadows 2048, MSAA 4, draw 1000 m,                    particles x1
//   5 "Ultra"     soft shadows 4096, MSAA 4, draw 1500 m,                    particles x1
//
// Changing anti-aliasing or the shadow map size reallocates GPU buffers ("expensive"): with
// applyExpensiveChanges false those two wait for the next reallocation (a window resize or a
// render-scale change); everything else applies at once. Works headless (data only).
#pragma once

#include <string>
#include <vector>

namespace eng {

struct QualityLevel {
    std::string name;
    int shadowResolution = 0;    ///< shadow map texels per side; 0: no shadows
    float shadowDistance = 0.0f; ///< metres of view covered by the shadow map
    bool softShadows = false;    ///< wider filtered shadow edges
    int msaa = 0;                ///< samples; 0 or 1: none
    float drawDistance = 250.0f; ///< metres; nothing farther is drawn, whatever the camera says
    bool specular = true;        ///< highlights and sun glint on water
    float particleBudget = 1.0f; ///< multiplies particle rates and maxima
};

class Quality {
public:
    static int level();
    static int count();
    /// Sets the level (clamped to the valid range).
    static void setLevel(int index, bool applyExpensiveChanges = true);
    static const std::vector<std::string>& names();
    static const QualityLevel& current();
    static const QualityLevel& at(int index);
    /// The level whose MSAA and shadow map size the GPU buffers use.
    static const QualityLevel& buffers();
    /// Adopts the current level's buffer settings (the renderer calls this when it reallocates).
    static void adoptBufferSettings();
};

}  // namespace eng
