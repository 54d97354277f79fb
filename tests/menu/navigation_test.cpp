// The navigator of the menu scene: back stack, pop-ups, entry flags, the hidden unlock button,
// the control scheme, the persistent objects and the play button's routes.
#include <vector>

#include "menu/menu_fixture.h"
#include "menu/mode_selection_menu.h"
#include "menu/out_of_cash_menu.h"
#include "platform/analytics/analytics.h"
#include "platform/ui/text.h"
#include "platform/vehicle/control_scheme.h"

namespace {

using Menu = MainMenuManager::MenuNames;
using Sub = MainMenuManager::SubMenuNames;

// One walk and the state it must end in. The steps run in order from a freshly opened menu, and
// the other fields are compared once, after the last step. A new row therefore describes only the
// final state; to pin down a state in between, add a shorter walk, as the StartThenBack rows do.
struct Walk {
    // Becomes part of the googletest name through the lambda at the end of the instantiation, so
    // it has to be unique and made of letters, digits or underscores.
    const char* name;
    std::vector<const char*> steps;  ///< play, start, back, settings, gold, mode2
    Menu menu;
    // The whole back stack, oldest first, with the current menu as its last entry.
    std::vector<Menu> stack;
    bool popup;
    // Compared only when `popup` is true; rows without a pop-up carry SETTING_MENU here just to
    // fill the place.
    Sub sub;
    // Kept apart from `popup` because the quit question does not count as a sub menu:
    // BackAtTheBottomAsksToQuit expects popup false and exit true.
    bool exit;
};

class Navigation : public MenuScene, public ::testing::WithParamInterface<Walk> {};

// Plays the steps through the same calls the buttons use, and "back" through the Escape key. Then
// it checks the navigator's own fields against the scene objects, so a flag that says one thing
// while the screen shows another fails here.
TEST_P(Navigation, BackStackAndPopUps) {
    const Walk w = GetParam();
    open();
    // Each step is copied into a std::string so that == compares the text and not the pointers. A
    // new step word needs its own branch below, since an unknown one only lets a frame pass.
    for (const std::string s : w.steps) {
        if (s == "play")
            menu().StartMenuDrive();
        else if (s == "start")
            menu().BackToStartMenu();
        else if (s == "back")
            back();
        else if (s == "settings")
            menu().openSettings();
        else if (s == "gold")
            menu().AdGold();
        else if (s == "mode2")
            find("UI/ModeSelectMenu")->get<ModeSelectionMenu>()->SelectMode(2);
        // Gives the step a frame to take effect before the next one. "back" has already run two of
        // its own, for key down and key up.
        frames(1);
    }
    EXPECT_EQ(menu().currentMenuName, w.menu);
    EXPECT_EQ(menu().menusStack, w.stack);
    EXPECT_EQ(menu().isSubMenuVisible, w.popup);
    // Without a visible pop-up the walk makes no statement about currentSubMenu, so it is left
    // unchecked.
    if (w.popup) {
        EXPECT_EQ(menu().currentSubMenu, w.sub);
    }
    EXPECT_EQ(shown("UI/ExitMenu"), w.exit);
    // Exactly one menu is shown, the current one.
    for (int m = 0; m < 4; ++m) EXPECT_EQ(menu().menusList[m]->activeSelf(), m == static_cast<int>(w.menu)) << m;
    // Counts the active pop-up objects instead of relying on isSubMenuVisible: a pop-up that
    // replaces another, as in "gold" then "settings", must leave one active and not two. The name
    // hides the fixture's open() from here on.
    int open = 0;
    for (eng::SceneObject* p : menu().subMenusList) open += p->activeSelf() ? 1 : 0;
    EXPECT_EQ(open, w.popup ? 1 : 0);
}

// The stack can be followed by hand. "play" gives {MAIN_MENU, MODE_SELCT_MENU}, and "start" pushes
// MAIN_MENU again instead of unwinding, which makes three entries. The first back returns to the
// mode choice, the second to the bottom MAIN_MENU, and the third finds nothing to pop and asks to
// quit. A back while a pop-up is open closes only that and leaves the stack alone.
INSTANTIATE_TEST_SUITE_P(
    Walks, Navigation,
    ::testing::Values(
        Walk{"Start", {}, Menu::MAIN_MENU, {Menu::MAIN_MENU}, false, Sub::SETTING_MENU, false},
        Walk{"BackAtTheBottomAsksToQuit", {"back"}, Menu::MAIN_MENU, {Menu::MAIN_MENU}, false, Sub::SETTING_MENU, true},
        Walk{"BackAgainKeepsTheQuestion",
             {"back", "back"},
             Menu::MAIN_MENU,
             {Menu::MAIN_MENU},
             false,
             Sub::SETTING_MENU,
             true},
        Walk{"PlayOpensTheModeChoice",
             {"play"},
             Menu::MODE_SELCT_MENU,
             {Menu::MAIN_MENU, Menu::MODE_SELCT_MENU},
             false,
             Sub::SETTING_MENU,
             false},
        Walk{"StartPushesAgain",
             {"play", "start"},
             Menu::MAIN_MENU,
             {Menu::MAIN_MENU, Menu::MODE_SELCT_MENU, Menu::MAIN_MENU},
             false,
             Sub::SETTING_MENU,
             false},
        Walk{"StartThenBack",
             {"play", "start", "back"},
             Menu::MODE_SELCT_MENU,
             {Menu::MAIN_MENU, Menu::MODE_SELCT_MENU},
             false,
             Sub::SETTING_MENU,
             false},
        Walk{"StartThenBackTwice",
             {"play", "start", "back", "back"},
             Menu::MAIN_MENU,
             {Menu::MAIN_MENU},
             false,
             Sub::SETTING_MENU,
             false},
        Walk{"StartThenBackThrice",
             {"play", "start", "back", "back", "back"},
             Menu::MAIN_MENU,
             {Menu::MAIN_MENU},
             false,
             Sub::SETTING_MENU,
             true},
        Walk{"BackClosesThePopUpFirst",
             {"play", "settings", "back"},
             Menu::MODE_SELCT_MENU,
             {Menu::MAIN_MENU, Menu::MODE_SELCT_MENU},
             false,
             Sub::SETTING_MENU,
             false},
        Walk{"PopUpReplacesPopUp",
             {"gold", "settings"},
             Menu::MAIN_MENU,
             {Menu::MAIN_MENU},
             true,
             Sub::SETTING_MENU,
             false},
        Walk{"LevelModeToTheList",
             {"play", "mode2"},
             Menu::ENVIORNMENT_SELECTION,
             {Menu::MAIN_MENU, Menu::MODE_SELCT_MENU, Menu::ENVIORNMENT_SELECTION},
             true,
             Sub::LOADING,
             false}),
    [](const auto& info) { return std::string(info.param.name); });

// The entry flags are statics that outlive a scene, so they are set before open() and read while
// the scene starts. Each must be cleared by that opening, or the next one would act on it again.
TEST_F(MenuScene, EntryFlagsChooseTheFirstMenu) {
    MainMenuManager::isModeScreen = true;
    open();
    // MAIN_MENU lies under the mode choice although the player never saw it, which is what gives
    // the back key below somewhere to go.
    EXPECT_EQ(menu().menusStack, (std::vector<Menu>{Menu::MAIN_MENU, Menu::MODE_SELCT_MENU}));
    EXPECT_FALSE(MainMenuManager::isModeScreen);
    back();
    EXPECT_EQ(menu().currentMenuName, Menu::MAIN_MENU);

    // Two destinations at once plus a rank-up: the level list of the mountain series wins, and the
    // flag that lost is cleared as well.
    MainMenuManager::isGoToGrage = MainMenuManager::isGoToMountain = true;
    MainMenuManager::isRankUp = true;
    // Starts from another mode so that MOUNTAIN_LEVELS below can only come from the opening
    // itself.
    MConstants::CurrentGameMode = MConstants::GAME_MODES::FREE;
    open();
    EXPECT_EQ(menu().currentMenuName, Menu::ENVIORNMENT_SELECTION);
    EXPECT_EQ(MConstants::CurrentGameMode, MConstants::GAME_MODES::MOUNTAIN_LEVELS);
    EXPECT_FALSE(MainMenuManager::isGoToGrage || MainMenuManager::isGoToMountain || MainMenuManager::isRankUp);
    EXPECT_TRUE(menu().isSubMenuVisible);
    EXPECT_EQ(menu().currentSubMenu, Sub::LEVEL_UP);
    // It takes the place of the level list's loading cover, whose end closed it a second later.
    frames(45);
    // 45 frames of 1/30 s make 1.5 s, so the cover's end at one second has passed and would have
    // shown its effect by now.
    EXPECT_TRUE(menu().isSubMenuVisible);
    EXPECT_EQ(menu().currentSubMenu, Sub::LEVEL_UP);
    EXPECT_TRUE(shown("UI/LevelUp"));
}

// Opens the same scene three times on one engine and compares addresses: the store and the ad
// facade of the first opening must still be the ones in use after the third.
TEST_F(MenuScene, PersistentObjectsAreMadeOnceAndTheClockRunsAgain) {
    // An almost stopped clock, as left behind by an earlier scene; opening the menu has to set it
    // back to 1.
    eng::engine().setTimeScale(0.001f);
    open();
    EXPECT_FLOAT_EQ(eng::engine().timeScale, 1.0f);
    PlayerDataController* store = PlayerDataController::Instance;
    AdsManager* ads = AdsManager::instance;
    ASSERT_TRUE(store && ads);
    // A marker that exists only in memory. If a reopened scene made a new store or loaded the file
    // again, the 4321 would be lost.
    data().PlayerGold = 4321;  // not saved yet
    open();
    open();
    EXPECT_EQ(PlayerDataController::Instance, store);
    EXPECT_EQ(AdsManager::instance, ads);
    EXPECT_EQ(eng::findObjectsOfType<PlayerDataController>().size(), 1u);
    EXPECT_EQ(data().PlayerGold, 4321) << "no second store re-read the file";
}

TEST_F(MenuScene, HiddenUnlockButtonWorksFromThe51stPress) {
    open();
    // A copy on purpose: data() returns a reference to the live record, which would compare equal
    // to itself whatever the presses did.
    const PlayerDataSerializeable before = data();
    // The first 50 presses only count. The press after the loop is number 51 and unlocks.
    for (int i = 0; i < 50; ++i) menu().UnlockAll();
    EXPECT_EQ(data(), before);
    menu().UnlockAll();
    EXPECT_EQ(data().PlayerGold, 5000000);
    EXPECT_EQ(data().PlayerCash, 5000000);
    EXPECT_EQ(data().LastUnlockedLevel, 14);
    EXPECT_EQ(data().LastUnlockedMountainLevel, 14);
    for (const PlayerCar& c : data().CarsList) EXPECT_FALSE(c.isLocked);
    // The unlock reaches gold, cash, levels and tractors but leaves the environments as they were.
    EXPECT_EQ(data().envioronmentList, before.envioronmentList);
    // The header must follow at once, without the scene being opened again.
    EXPECT_EQ(find("UI/Header/Gold/Value")->get<eng::Text>()->text, "5000000");
    // Reads the file back over the record in memory, so the next check sees what was saved and not
    // what was merely set.
    PlayerDataController::Instance->Load();
    EXPECT_EQ(data().PlayerGold, 5000000) << "saved";
    // The second unlock button has no counter and sets 50000 of each.
    data().LastUnlockedLevel = data().LastUnlockedMountainLevel = 1;
    // Takes back parts of the first unlock, so that the second button has levels and a tractor to
    // open. The gold is left at 5000000 to show that 50000 replaces it and is not added.
    data().CarsList[2].isLocked = true;
    menu().unlockAllLevels();
    PlayerDataController::Instance->Load();
    EXPECT_EQ(data().PlayerGold, 50000);
    EXPECT_EQ(data().PlayerCash, 50000);
    EXPECT_EQ(data().LastUnlockedLevel, 14);
    EXPECT_EQ(data().LastUnlockedMountainLevel, 14);
    EXPECT_FALSE(data().CarsList[2].isLocked);
    EXPECT_EQ(find("UI/Header/Gold/Value")->get<eng::Text>()->text, "50000");
}

// Index 1 means tilt, 2 and 3 both mean the wheel, and other values tried here, 0 and -1, mean
// neither.
TEST_F(MenuScene, ControlSchemeByIndex) {
    open();
    struct Case {
        int index;
        bool tilt, wheel;
    };
    // The order matters because the flags keep their value between cases. Index 2 after 1 has to
    // switch tilt off, and 0 after 3 has to switch the wheel off; starting with 0 would not show
    // that.
    for (const Case c : {Case{1, true, false}, Case{2, false, true}, Case{3, false, true}, Case{0, false, false},
                         Case{-1, false, false}}) {
        menu().ChangeController(c.index);
        EXPECT_EQ(eng::ControlScheme::tilt, c.tilt) << c.index;
        EXPECT_EQ(eng::ControlScheme::steeringWheel, c.wheel) << c.index;
    }
}

TEST_F(MenuScene, PlayRoutes) {
    open();
    // A locked tractor: the purchase pop-up when the gold suffices, else out of cash.
    data().CurrentSelectedVehicle = 2;
    // Vehicle numbers start at 1 and the list at 0, so vehicle 2 is CarsList[1]. Gold equal to the
    // price is already enough.
    data().PlayerGold = data().CarsList[1].UnlockPrice;
    menu().openGameModesMenu();
    EXPECT_EQ(menu().currentSubMenu, Sub::CAR_UNLOCK_POPUP);
    // One gold short of the price is the nearest value that must take the other route.
    data().PlayerGold -= 1;
    // Reset first, so that the true expected below comes from this call and not from an earlier
    // one.
    OutOfCashMenu::isCarBuy = false;
    menu().openGameModesMenu();
    EXPECT_EQ(menu().currentSubMenu, Sub::OUT_OF_CASH);
    EXPECT_TRUE(OutOfCashMenu::isCarBuy);
    // Neither of the routes so far may start a drive; both stay in the menu scene.
    EXPECT_EQ(eng::engine().activeScene()->name(), "UIScene");
    // Upgrade with cash equal to the price opens the confirmation.
    data().CurrentSelectedVehicle = 1;
    data().PlayerCash = data().CarsList[0].UpgradePrice;
    menu().openCarUpGradePopup();
    EXPECT_EQ(menu().currentSubMenu, Sub::CAR_UPGRADE_POPUP);
    // Free drive saves environment 3 and loads the town.
    MConstants::CurrentGameMode = MConstants::GAME_MODES::FREE;
    // Vehicle 1 is selected by now, so the purchase routes above no longer apply and the mode
    // decides.
    menu().openGameModesMenu();
    EXPECT_EQ(menu().currentSubMenu, Sub::LOADING);
    // Reloaded while the loading cover is still up: the environment must be saved before the menu
    // scene goes away.
    PlayerDataController::Instance->Load();
    EXPECT_EQ(data().CurrentEnvironment, 3);
    // Waits for the scene change for at most 200 frames, about 6.7 s of game time. If it does not
    // come, the check below fails with the scene's name instead of the loop running on.
    for (int i = 0; i < 200 && eng::engine().activeScene()->name() == "UIScene"; ++i) frames(1);
    EXPECT_EQ(eng::engine().activeScene()->name(), "Offroad_City_Env_Final");
}

// Presses each button by its member function on one open scene and checks two things per row: the
// analytics events sent and the pop-up left open. The rows share the menu, so each cleans up after
// the one before.
TEST_F(MenuScene, MainMenuButtonsActThenReport) {
    open();
    struct Case {
        const char* name;
        void (MainMenuManager::*press)();
        const char* event;  ///< "" for none
        eng::AnalyticsParams params;
        bool popup;  ///< the button opens `sub`
        Sub sub;
    };
    const Case cases[] = {
        {"play", &MainMenuManager::StartMenuDrive, "MainMenuPlay", {}, false, Sub::SETTING_MENU},
        // The button itself reports nothing; the pop-up reports the scheme it shows.
        {"settings",
         &MainMenuManager::openSettings,
         "ChangeController",
         {{"ControllerType", "Buttons"}},
         true,
         Sub::SETTING_MENU},
        {"free gold", &MainMenuManager::AdGold, "FreeGold", {{"position", "MainMenu"}}, true, Sub::FREE_GOLD_POPUP},
        {"rate", &MainMenuManager::RateUs, "Rate Us", {}, false, Sub::SETTING_MENU},
        {"more games", &MainMenuManager::MoreGames, "More Games", {}, true, Sub::MORE_GAMES},
        {"video channel", &MainMenuManager::YoutubeSub, "Youtube", {}, false, Sub::SETTING_MENU},
        {"social page", &MainMenuManager::FB, "FB", {}, false, Sub::SETTING_MENU},
        {"leaderboard", &MainMenuManager::ShowLeaderBoard, "Leaderboard", {}, false, Sub::SETTING_MENU},
        {"share", &MainMenuManager::shareText, "", {}, false, Sub::SETTING_MENU},
    };
    for (const Case& c : cases) {
        // Closes the pop-up of the previous row, so that isSubMenuVisible speaks only for this
        // press. The events are cleared after it, to keep anything the closing might send out of
        // the count.
        menu().CloseSubMenu();
        eng::analytics().clearRecent();
        (menu().*c.press)();
        const auto& sent = eng::analytics().recent();
        if (*c.event == '\0') {
            EXPECT_TRUE(sent.empty()) << c.name;
        } else {
            // An ASSERT and not an EXPECT, because the lines below index the first entry.
            ASSERT_EQ(sent.size(), 1u) << c.name;
            EXPECT_EQ(sent[0].name, c.event);
            EXPECT_EQ(sent[0].params, c.params) << c.name;
        }
        EXPECT_EQ(menu().isSubMenuVisible, c.popup) << c.name;
        if (c.popup) {
            EXPECT_EQ(menu().currentSubMenu, c.sub) << c.name;
        }
    }
    // Going to the background and back is only logged.
    eng::log().clearRecent();
    eng::engine().applicationPause(true);
    eng::engine().applicationPause(false);
    // Both lines are counted in one number, 1 for True and 10 for False, so one of each gives 11.
    // Two pauses and one return would give 12, and a lost return would give 1.
    int lines = 0;
    for (const std::string& l : eng::log().recent()) {
        if (l.find("OnApplicationPause True") != std::string::npos) lines += 1;
        if (l.find("OnApplicationPause False") != std::string::npos) lines += 10;
    }
    EXPECT_EQ(lines, 11);
}

TEST_F(MenuScene, OutsideLinksAndShare) {
    open();
    menu().RateUs();
    menu().YoutubeSub();
    menu().FB();
    // The opener keeps the addresses in the order of the calls, so this also proves that no button
    // opens another one's link.
    EXPECT_EQ(eng::UrlOpener::opened(),
              (std::vector<std::string>{MConstants::RATE_US, MConstants::YOUTUBE_URL, MConstants::FB_URL}));
    menu().shareText();
    EXPECT_EQ(eng::ShareSheet::lastShared(),
              "Plovane\nFree Download Hadrovan from Google Play Store. " + MConstants::RATE_US);
    EXPECT_TRUE(shown("UI/Notice"));
    // 100 frames are about 3.3 s, by which time the notice must have gone by itself.
    frames(100);
    EXPECT_FALSE(shown("UI/Notice"));
    menu().quitGame();
    EXPECT_TRUE(eng::engine().quitRequested);
    // quitGame() only raises this flag and the engine still runs, so it is lowered again before
    // the teardown.
    eng::engine().quitRequested = false;
}

}  // namespace
