// WeatherManager: picks the weather of the level in play. Each entry of WeatherItems is a
// weather variant (an inactive object with its look, sun and precipitation); in the level
// modes entry i serves level i + 1, and a level past the list, like free mode, gets one at
// random. Free mode also hides the minimap.
#pragma once

#include <vector>

#include "platform/core/component.h"

class WeatherManager : public eng::Component {
    TRACTOR_COMPONENT(WeatherManager)
public:
    /// Weather variants, authored inactive; exactly one is switched on.
    std::vector<eng::SceneObject*> WeatherItems;
    /// The minimap, hidden in free mode.
    eng::SceneObject* miniMap = nullptr;

    /// The index of WeatherItems for the current mode and level, or -1 when there is none.
    int chooseIndex() const;

    void onFirstFrame() override;
};
