// VehicleMenuManager: the garage. One tractor stands on the display at a time; browsing sends it
// driving off towards `target` and brings the next one on, the rating bars show each rating and
// a preview of the next upgrade, and the buy and upgrade pop-ups call back into Unlock and
// upgrade. Those re-check the lock, the balance and the upgrade level when confirmed and close
// their pop-up, so a stale pop-up cannot charge twice or push a tractor past its last upgrade.
#pragma once

#include <vector>

#include "platform/core/reflect.h"
#include "state/player_data_serializeable.h"

class MainMenuManager;

namespace eng {
class Image;
class Text;
}  // namespace eng

class VehicleMenuManager : public eng::Component {
    TRACTOR_COMPONENT(VehicleMenuManager)
public:
    static constexpr int minCars = 1;
    static constexpr int maxCars = 5;
    static float MAX_SPEED;
    static float MAX_ACC;
    static float MAX_CTRL;
    static float MAX_N2O;
    /// Where a leaving model is put away.
    static constexpr float parkX = -24.36f, parkY = 1.51f, parkZ = 13.45f;

    eng::SceneObject* back = nullptr;
    std::vector<eng::SceneObject*> GarageCars;
    MainMenuManager* menuManger = nullptr;
    eng::SceneObject* carLock = nullptr;
    eng::Transform* target = nullptr;
    float speed = 12.0f;
    eng::SceneObject* BuyButton = nullptr;
    eng::SceneObject* UpgradeButton = nullptr;
    eng::SceneObject* FullyUpgradedButton = nullptr;
    eng::Text* BuyPrice = nullptr;
    eng::Text* UpgradePrice = nullptr;
    std::vector<eng::Image*> SpeedBars;
    std::vector<eng::Image*> AccBars;
    std::vector<eng::Image*> CtrlBars;
    std::vector<eng::Image*> N2oBars;
    bool move = false;
    int currentCar = 1;
    int previousCar = 1;
    PlayerDataSerializeable* playerData = nullptr;
    bool isMoveAble = true;
    bool isReset = false;
    /// The tractor's name and its upgrade level ("LEVEL 2 / 5"); may be empty.
    eng::Text* carName = nullptr;
    eng::Text* upgradeLevelText = nullptr;
    std::vector<std::string> carNames;
    /// The environment buttons, offered in free drive only (where to drive); may be empty.
    eng::SceneObject* freeModeRow = nullptr;

    void onEnable() override;
    void onDisable() override;
    void onFrame() override;

    void loadNextCar();
    void loadPreviousCar();
    void Unlock();
    void upgrade();
    void ShowRewardedAdd();
    void refreshContent();
    void makeMoveAble();

private:
    void browse(int step);
    eng::SceneObject* model(int car) const;
    void showModel(int car);
};
