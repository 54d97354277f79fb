// The front door of the menu scene until the full menus arrive: title, three ways to play, quit.
// It writes the global game state and the saved selection the way the menus do and loads the
// mode's gameplay scene.
#pragma once

#include "platform/core/reflect.h"
#include "platform/ui/text.h"

class StartMenu : public eng::Component {
    TRACTOR_COMPONENT(StartMenu)
public:
    /// Shown while the gameplay scene loads.
    eng::SceneObject* loading = nullptr;
    /// Header text with the player's gold, cash and rank.
    eng::Text* goldText = nullptr;

    void onEnable() override;
    void PlayCampaign();
    void PlayMountain();
    void PlayFree();
    void Quit();

private:
    void play(int mode);
};
