// Quality: the engine's graphics quality levels. The game uses index 1 (low) and 4 (high);
// they differ in shadows, anti-aliasing, draw distance, lighting detail and particle budget.
//
//   0 "Very Low"  no shadows,               no MSAA, draw 150 m,  no specular, particles x0.25
//   1 "Low"       no shadows,               no MSAA, draw 250 m,  no specular, particles x0.5
//   2 "Medium"    shadows 1024 over 50 m,   no MSAA, draw 400 m,               particles x0.75
//   3 "High"      shadows 2048 over 70 m,   MSAA 2,  draw 600 m,               particles x1
//   4 "Very High" soft shadows 2048 / 80 m, MSAA 4,  draw 1000 m,              particles x1
//   5 "Ultra"     soft shadows 4096 / 120 m, MSAA 4, draw 1500 m,              particles x1
// The level starts at 2 until the game sets one.
//
// Changing anti-aliasing reallocates the scene buffers ("expensive"): with
// applyExpensiveChanges false it waits for the next reallocation (a window resize or a
// render-scale change); everything else applies at once. Software rasterizers (llvmpipe) get
// no multisampling at all: it costs them more than the rest of the frame. Works headless.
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
