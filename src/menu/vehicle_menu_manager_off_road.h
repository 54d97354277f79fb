// VehicleMenuManagerOffRoad: a reduced garage for a scene that authors it: browse and buy only.
// Models swap at once (no drive-off), and a locked selection falls back to the last unlocked
// tractor when the garage opens.
#pragma once

#include <vector>

#include "platform/core/reflect.h"
#include "state/player_data_serializeable.h"

class MainMenuManager;

namespace eng {
class Text;
}

class VehicleMenuManagerOffRoad : public eng::Component {
    TRACTOR_COMPONENT(VehicleMenuManagerOffRoad)
public:
    static constexpr int minCars = 1;

    MainMenuManager* menuManger = nullptr;
    eng::SceneObject* carLock = nullptr;
    eng::Text* BuyPrice = nullptr;
    std::vector<eng::SceneObject*> GarageCars;
    PlayerDataSerializeable* playerData = nullptr;
    eng::SceneObject* BuyButton = nullptr;
    bool isMoveAble = true;
    int currentCar = 1;
    int previousCar = 1;
    int maxCars = 5;

    void onEnable() override;
    void onDisable() override;
    void loadNextCar();
    void loadPreviousCar();
    void Unlock();
    void ShowRewardedAdd();
    void refreshContent();
    void makeMoveAble();

private:
    eng::SceneObject* model(int car) const;
    void swapTo(int car);
};
