// A row of stars (the level list's tiles, the level-end screen): the lit star of each place, of
// which the first `earned` are shown; the empty outlines under them stay.
#pragma once

#include <vector>

#include "platform/core/scene_object.h"

inline void showStars(const std::vector<eng::SceneObject*>& lit, int earned) {
    for (size_t i = 0; i < lit.size(); ++i)
        if (lit[i]) lit[i]->setActive(static_cast<int>(i) < earned);
}
