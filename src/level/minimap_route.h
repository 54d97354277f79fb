// MinimapRoute: the way on the minimap. Beside the scene's Minimap it draws, on the HUD's map, a
// line from the player vehicle through the next gates of the checkpoint chain (gatesAhead of
// them, up to the finish) with a dot at each; off the map the line runs to the map's edge, so
// it shows which way the next gate lies. Nothing is drawn without a next gate (free drive) or
// once the level is over.
#pragma once

#include "platform/core/component.h"

namespace eng {
class Polyline;
}

class MinimapRoute : public eng::Component {
    TRACTOR_COMPONENT(MinimapRoute)
public:
    /// The line over the map's picture (authored).
    eng::Polyline* line = nullptr;
    /// Gates drawn ahead of the vehicle, the next one first.
    int gatesAhead = 3;

    void afterFrame() override;
};
