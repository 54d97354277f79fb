// MainMenuManager: the navigator of the menu scene. It owns the four full-screen menus (one
// active at a time), the sixteen pop-ups drawn over them (at most one open), the back stack
// that the back key (Escape, or B on a controller) walks down to the quit confirmation, the
// header with gold, cash and rank, and the main menu's own buttons. On creation it makes sure
// the persistent objects exist: the progress store, the ad facade and the sound manager come
// from their templates only when their single instance is missing, so a second visit to the
// menu creates nothing. It is placed first in "UIScene", so its creation runs before any menu
// reads the progress store.
//
// Other scenes steer the first menu shown through the static flags, read on enable. What the
// menu has to tell on opening comes one pop-up at a time, each after the one before is closed: a
// scene that could not be loaded, the player's files that cannot be read or written (the log's
// lines kept for the player, each shown once), a rank-up, and the usage-data question while it
// is unanswered.
//
// A scene that fails to load never leaves a loading screen up for good: in the menu the loading
// pop-up gives way to one that names the problem; from another scene the game returns to the
// menu, which shows it there (so does a scene the game was started in by name). Progress is as
// it was saved before the load.
#pragma once

#include <string>
#include <vector>

#include "platform/core/reflect.h"
#include "platform/core/signal.h"

namespace eng {
class Selectable;
class Text;
}  // namespace eng

class MainMenuManager : public eng::Component {
    TRACTOR_COMPONENT(MainMenuManager)
public:
    enum class MenuNames { MAIN_MENU, MODE_SELCT_MENU, ENVIORNMENT_SELECTION, VEHICLE_MENU };
    enum class SubMenuNames {
        SETTING_MENU,
        CAR_UNLOCK_POPUP,
        CAR_UPGRADE_POPUP,
        OUT_OF_CASH,
        ENV_UNLOCK_POPUP,
        LOADING,
        CONGRATS_POPUP,
        FREE_GOLD_POPUP,
        LEVEL_UP,
        LEVEL_UNLOCK_POPUP,
        NO_VIDEO_POPUP,
        VIEWING_AD,
        PRIVACY,
        MORE_GAMES,
        LOAD_PROBLEM,  ///< a scene could not be loaded (our own, after the pop-ups the menu had)
        SAVE_PROBLEM   ///< the player's files cannot be read or written (our own)
    };

    eng::Text* PlayerGoldText = nullptr;
    eng::Text* PlayerCashText = nullptr;
    eng::Text* PlayerRankText = nullptr;
    MenuNames currentMenuName = MenuNames::MAIN_MENU;
    MenuNames previousMenuName = MenuNames::MAIN_MENU;
    SubMenuNames currentSubMenu = SubMenuNames::SETTING_MENU;
    /// One object per MenuNames value, in value order.
    std::vector<eng::SceneObject*> menusList;
    /// One object per SubMenuNames value, in value order.
    std::vector<eng::SceneObject*> subMenusList;
    /// The back stack, bottom first.
    std::vector<MenuNames> menusStack;

    static MainMenuManager* Instance;
    static bool isRankUp;
    static bool isGoToGrage;
    static bool isGoToMountain;
    static bool isGoToCampaign;
    static bool isModeScreen;
    /// Failed loads return to the menu from now on (the first menu does this; so does a start in
    /// another scene).
    static void hearLoadFailures();
    /// What the LOAD_PROBLEM pop-up says of `scene` failing to load for `why`.
    static std::string describeLoadProblem(const std::string& scene, const std::string& why);
    /// What failed to load in another scene, shown when the menu opens (empty: nothing).
    static std::string loadProblem;

    bool isSubMenuVisible = false;
    /// Templates of the persistent progress store, ad facade and sound manager.
    eng::Template PlayerData;
    eng::Template adsManager;
    eng::Template Soundmanager;
    /// The quit confirmation.
    eng::SceneObject* exitMenu = nullptr;
    int unlockCounter = 0;
    std::string subject = "Plovane";
    std::string body;
    /// A short notice over the menus ("copied to the clipboard"); hidden after noticeSeconds.
    eng::SceneObject* notice = nullptr;
    eng::Text* noticeText = nullptr;
    float noticeSeconds = 2.5f;
    /// The LOAD_PROBLEM and SAVE_PROBLEM pop-ups' texts.
    eng::Text* loadProblemText = nullptr;
    eng::Text* saveProblemText = nullptr;
    /// The button the keyboard or controller focus starts on in each menu and pop-up (by
    /// MenuNames / SubMenuNames value; entries may be empty), so Enter or A does the main thing.
    std::vector<eng::Selectable*> menuFocus;
    std::vector<eng::Selectable*> subMenuFocus;
    eng::Selectable* exitMenuFocus = nullptr;
    /// The quit pop-up's question, which says whether the progress is saved.
    eng::Text* exitMenuText = nullptr;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;

    void showMenu(MenuNames menuName);
    void showSubMenu(SubMenuNames menuName);
    /// Opens `menuName` over the pop-up `from`: closing it (its buttons, the back key) goes back
    /// to `from` instead of to the menu.
    void showSubMenuFrom(SubMenuNames menuName, SubMenuNames from);
    void CloseSubMenu();
    void RefreshData();
    void BackToStartMenu();
    /// What the back key does: close the pop-up (or the mode menu's lock information), go one
    /// menu back, or ask to quit.
    void handleBackMenu();

    void StartMenuDrive();
    void openSettings();
    void openGameModesMenu();
    void openCarUnlockPopup();
    void openCarUpGradePopup();
    void AdGold();
    /// The free-gold pop-up's watch button: a rewarded ad whose reward opens the congrats pop-up.
    void WatchAdForGold();
    void RateUs();
    void MoreGames();
    void YoutubeSub();
    void FB();
    void shareText();
    void ShowLeaderBoard();
    void quitGame();
    /// The quit confirmation's "no" button.
    void CloseExitMenu();
    void UnlockAll();
    void unlockAllLevels();
    /// Switches the sound effects (not the music) on or off, as the settings' switch does.
    void ToggleSound(bool isOn);
    void ChangeController(int index);
    void refreshPromoData();
    void PromoteGame();
    void hideNotice();

private:
    void createPersistent(const eng::Template& t, const char* what);
    void setObject(eng::SceneObject* o, bool active, const char* list, int index);
    void unlockEverything(int gold, int cash);
    void showNotice(const std::string& text);
    void showLoadProblem(const std::string& text);
    static void sceneNotLoaded(const std::string& scene, const std::string& why);
    static void focusOn(const std::vector<eng::Selectable*>& list, int index);
    void showNextPending();  // the first of pending_, over what is shown
    bool loading_ = false;
    bool returnToParent_ = false;  // the pop-up showing was opened over parent_
    SubMenuNames parent_ = SubMenuNames::SETTING_MENU;
    std::vector<SubMenuNames> pending_;   // pop-ups still to show on this opening, next first
    eng::Subscription reward_, noVideo_;  // the ad facade's garage reward and no-video notice
};

TRACTOR_ENUM(MainMenuManager::MenuNames, MAIN_MENU, MODE_SELCT_MENU, ENVIORNMENT_SELECTION, VEHICLE_MENU)
TRACTOR_ENUM(MainMenuManager::SubMenuNames, SETTING_MENU, CAR_UNLOCK_POPUP, CAR_UPGRADE_POPUP, OUT_OF_CASH,
             ENV_UNLOCK_POPUP, LOADING, CONGRATS_POPUP, FREE_GOLD_POPUP, LEVEL_UP, LEVEL_UNLOCK_POPUP, NO_VIDEO_POPUP,
             VIEWING_AD, PRIVACY, MORE_GAMES, LOAD_PROBLEM, SAVE_PROBLEM)
