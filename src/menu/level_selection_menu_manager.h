// LevelSelectionMenuManager: the level list of the chosen series. Each shown level button works
// out its own state (playable, current, unlockable by a rewarded ad, locked); a choice records
// the level and opens the garage, and the level after the last unlocked one can be unlocked by
// watching an ad.
#pragma once

#include <vector>

#include "platform/core/reflect.h"
#include "platform/core/signal.h"
#include "state/player_data_serializeable.h"

class LevelUIController;
namespace eng {
class Text;
}

class LevelSelectionMenuManager : public eng::Component {
    TRACTOR_COMPONENT(LevelSelectionMenuManager)
public:
    static LevelSelectionMenuManager* Instance;
    PlayerDataSerializeable* playerData = nullptr;
    std::vector<LevelUIController*> levelsList;
    /// The series' name over the list ("TOWN LEVELS", "MOUNTAIN LEVELS"); may be empty.
    eng::Text* titleText = nullptr;

    void onCreate() override;
    void onDestroy() override;
    void onEnable() override;
    void onDisable() override;
    void onLevelClick(LevelUIController* LUIControllr);
    void UnlockLevelButtonClik();
    void UnlockLevel();
    void SelectEnviornMent();
    void LoadLevel();
    void showAd();

private:
    eng::Routine CloseLoading();
    eng::Subscription unlockReward_;
};
