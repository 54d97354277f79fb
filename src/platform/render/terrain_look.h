// TerrainLook: a way of dressing a terrain (a season's grass, soil, rock and tracks), applied
// when enabled: an environment look switches the same ground from summer meadow to snow field
// without a second copy of its heights.
//     { "type": "TerrainLook", "terrain": "@ground", "grassColor": "#eef3f7", ... }
#pragma once

#include "platform/core/component.h"
#include "platform/render/material.h"

namespace eng {

class Terrain;

class TerrainLook : public Component {
    TRACTOR_COMPONENT(TerrainLook)
public:
    /// The terrain dressed; nothing happens while it is empty.
    Terrain* terrain = nullptr;
    Material material;
    Color grassColor{0.40f, 0.58f, 0.24f, 1.0f};
    Color dirtColor{0.55f, 0.45f, 0.30f, 1.0f};
    Color rockColor{0.50f, 0.49f, 0.46f, 1.0f};
    Color trackColor{0.52f, 0.42f, 0.30f, 1.0f};
    float snowLine = 1e6f;  ///< metres above the terrain's lowest point; very high: no snow
    Color snowColor{0.93f, 0.95f, 0.98f, 1.0f};

    void onEnable() override;
};

}  // namespace eng
