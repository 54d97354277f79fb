/*
 * Shows the player's balance and starts a game in one of three modes. The play buttons differ only
 * in the mode they hand to play(), which sets the global mode and level, saves the selection, and
 * only then requests the scene of the mode's environment. Without a player store the scene still
 * loads, with the level number left as it was.
 */
#include "menu/start_menu.h"

#include <algorithm>

#include "platform/audio/audio_listener.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "state/m_constants.h"
#include "state/player_data_controller.h"

void StartMenu::onEnable() {
    if (loading) loading->setActive(false);
    const PlayerDataController* store = PlayerDataController::Instance;
    // Without a store the listener keeps its current volume.
    if (store) eng::AudioListener::setVolume(store->playerData.isSoundOn ? 1.0f : 0.0f);
    if (goldText && store)
        goldText->setText(std::to_string(store->playerData.PlayerGold) + " gold   " + std::to_string(store->playerData.PlayerCash) +
                   " cash   rank " + std::to_string(store->playerData.Rank));
}

void StartMenu::PlayCampaign() { play(static_cast<int>(MConstants::GAME_MODES::LEVEL)); }
void StartMenu::PlayMountain() { play(static_cast<int>(MConstants::GAME_MODES::MOUNTAIN_LEVELS)); }
void StartMenu::PlayFree() { play(static_cast<int>(MConstants::GAME_MODES::FREE)); }

void StartMenu::play(int mode) {
    using Mode = MConstants::GAME_MODES;
    MConstants::CurrentGameMode = static_cast<Mode>(mode);
    const int environment = MConstants::environmentForMode(MConstants::CurrentGameMode);
    if (PlayerDataController* store = PlayerDataController::Instance) {
        PlayerDataSerializeable& p = store->playerData;
        const int selected = MConstants::CurrentGameMode == Mode::MOUNTAIN_LEVELS ? p.currentSelectMountainLevel : p.currentSelectLevel;
        // Forces the saved selection into 1 to MAX_LEVELS: a 0 becomes level 1, and a number past
        // the end becomes the last level. Free drive shares the campaign's selection, as only
        // MOUNTAIN_LEVELS reads its own.
        MConstants::CurrentLevelNumber = std::clamp(selected, 1, MConstants::MAX_LEVELS);
        p.CurrentEnvironment = environment;
        store->Save();
    }
    if (loading) loading->setActive(true);
    eng::engine().loadSceneAsync(MConstants::sceneForEnvironment(environment));
}

void StartMenu::Quit() {
    eng::logInfo("Quit from the start menu");
    // Raises a flag for the engine instead of ending the process here.
    eng::engine().quitRequested = true;
}

void StartMenu::reflect(eng::Reflect<StartMenu>& r) {
    r.field("loading", &StartMenu::loading).field("goldText", &StartMenu::goldText);
    r.op("PlayCampaign", &StartMenu::PlayCampaign).op("PlayMountain", &StartMenu::PlayMountain);
    r.op("PlayFree", &StartMenu::PlayFree).op("Quit", &StartMenu::Quit);
}
TRACTOR_REGISTER(StartMenu)
