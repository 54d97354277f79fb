// LevelUIController: one level button of the level list, showing the level's number and state
// for the series being played, and the most stars the level has earned (state/level_records.h).
#pragma once

#include <vector>

#include "platform/core/reflect.h"
#include "state/player_data_serializeable.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

class LevelUIController : public eng::Component {
    TRACTOR_COMPONENT(LevelUIController)
public:
    int levelID = 1;
    eng::SceneObject* currentImage = nullptr;
    eng::SceneObject* freeLockedImage = nullptr;
    eng::SceneObject* lockImage = nullptr;
    eng::Button* levelButton = nullptr;
    eng::Text* levelNoText = nullptr;
    PlayerDataSerializeable* playerData = nullptr;
    /// The row of stars, shown on a playable level, and the lit star of each of its places (may
    /// be empty).
    eng::SceneObject* starRow = nullptr;
    std::vector<eng::SceneObject*> stars;

    void onEnable() override;
    void RefreshState();
};
