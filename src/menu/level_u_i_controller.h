// LevelUIController: one level button of the level list, showing the level's number and state
// for the series being played.
#pragma once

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

    void onEnable() override;
    void RefreshState();
};
