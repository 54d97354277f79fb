// AdsList: one promoted game of the catalogue: its name, square icon, optional wide picture,
// package identifier, slogan and rating, as authored.
#pragma once

#include <string>

#include "platform/core/reflect.h"
#include "platform/ui/sprite.h"

struct AdsList {
    std::string Name;
    eng::Sprite Icon;
    /// Empty name: the game has no wide picture.
    eng::Sprite RectangleIcon;
    std::string BundleId;
    std::string PunchLine;
    std::string Rating;
    bool hasRectangleIcon() const { return !RectangleIcon.name.empty(); }
    TRACTOR_RECORD(AdsList)
};
