// The mode choice's interstitial moment and lock, the loading bar and overlay, the reduced
// garage, driving the menus with the keyboard, and every button within a press's reach on a
// desktop's and a phone's screen.
#include "menu/custom_loading.h"
#include "menu/loading.h"
#include "menu/menu_fixture.h"
#include "menu/mode_selection_menu.h"
#include "menu/vehicle_menu_manager_off_road.h"
#include "platform/render/graphics.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "support/ui_reach.h"

namespace {

using Menu = MainMenuManager::MenuNames;
using Sub = MainMenuManager::SubMenuNames;

// The first visit to the mode choice is free of ads and marks the save; only the second visit
// announces the interstitial.
TEST_F(MenuScene, ModeChoiceShowsNoAdOnTheFirstVisitThenAnnouncesIt) {
    MenuScriptedAds* ads = nullptr;
    open(&ads);
    ads->video = true;
    menu().StartMenuDrive();
    EXPECT_FALSE(menu().isSubMenuVisible) << "a new save's first visit";
    // Loading again proves that the mark was written at the visit itself and is not just held in
    // memory.
    PlayerDataController::Instance->Load();
    EXPECT_TRUE(data().isNotFirstTime) << "saved";
    back();
    menu().StartMenuDrive();
    EXPECT_TRUE(menu().isSubMenuVisible);
    EXPECT_EQ(menu().currentSubMenu, Sub::VIEWING_AD);
    // The announcement lasts half a second, so 0.6 s is just past its end.
    eng::engine().advance(0.6);
    EXPECT_FALSE(menu().isSubMenuVisible);
}

TEST_F(MenuScene, TheModeMenusInterstitialLeavesTheRankUpRewardOpen) {
    // After the last level the menu opens on the mode choice with the rank-up reward on top; the
    // interstitial's step used to close whatever pop-up was up half a second later.
    MenuScriptedAds* ads = nullptr;
    open(&ads);
    ads->video = true;
    // Marks the first visit as done; otherwise no interstitial would be due and the rank-up pop-up
    // would never be put to the test.
    data().isNotFirstTime = true;
    const int rank = data().Rank, gold = data().PlayerGold;
    MainMenuManager::isModeScreen = MainMenuManager::isRankUp = true;
    // The scene is already open because the test gets hold of the ad facade only when open()
    // returns, so the start is repeated by hand with the flags set.
    menu().onEnable();  // as the menu scene starts with those flags
    EXPECT_EQ(menu().currentSubMenu, Sub::LEVEL_UP);
    // Well past the half second after which the interstitial's step runs.
    eng::engine().advance(1.0);
    ASSERT_TRUE(menu().isSubMenuVisible);
    EXPECT_EQ(menu().currentSubMenu, Sub::LEVEL_UP);
    // The reward is paid by this click and not by the opening, which is why rank and gold were
    // noted before.
    find("UI/LevelUp/Card/OkButton")->get<eng::Button>()->click();
    EXPECT_EQ(data().Rank, rank + 1) << "the rank is paid";
    EXPECT_GT(data().PlayerGold, gold);
    EXPECT_FALSE(menu().isSubMenuVisible);
}

TEST_F(MenuScene, EscapeClosesTheFreeDriveLockInformationFirst) {
    open();
    menu().StartMenuDrive();
    find("UI/ModeSelectMenu/Cards/FreeLock")->get<eng::Button>()->click();
    ASSERT_TRUE(shown("UI/ModeSelectMenu/EndlessInfo"));
    back();
    EXPECT_FALSE(shown("UI/ModeSelectMenu/EndlessInfo"));
    EXPECT_EQ(menu().currentMenuName, Menu::MODE_SELCT_MENU) << "only the information closed";
    back();
    EXPECT_EQ(menu().currentMenuName, Menu::MAIN_MENU);
}

// One series at level 6 is enough: {5, 5} stays locked although the levels add up to 10, while {6,
// 1} and {1, 6} both open.
TEST_F(MenuScene, ModeLockOpensAtLevel6InEitherSeries) {
    open();
    struct Case {
        int town, mountain;
        bool locked;
    };
    for (const Case c : {Case{5, 5, true}, Case{6, 1, false}, Case{1, 6, false}}) {
        // Shown again before each case, because a lock hidden by {6, 1} would stay hidden and let
        // {1, 6} pass without being looked at.
        find("UI/ModeSelectMenu/Cards/FreeLock")->setActive(true);
        data().LastUnlockedLevel = c.town;
        data().LastUnlockedMountainLevel = c.mountain;
        menu().StartMenuDrive();
        EXPECT_EQ(shown("UI/ModeSelectMenu/Cards/FreeLock"), c.locked) << c.town << " " << c.mountain;
        // Leaves the mode choice so that the next case enters it anew; the lock is decided on
        // entering.
        back();
    }
    menu().StartMenuDrive();
    auto* mode = find("UI/ModeSelectMenu")->get<ModeSelectionMenu>();
    // Mode 4 leads nowhere, so the player stays on the mode choice.
    mode->SelectMode(4);
    EXPECT_EQ(menu().currentMenuName, Menu::MODE_SELCT_MENU);
    // The last case left the mountain series at level 6, so free drive is open here.
    mode->SelectMode(1);
    EXPECT_EQ(MConstants::CurrentGameMode, MConstants::GAME_MODES::FREE);
    EXPECT_EQ(menu().currentMenuName, Menu::VEHICLE_MENU);
    EXPECT_TRUE(shown("UI/GarageMenu/EnvRow")) << "free drive offers where to drive";
}

TEST_F(MenuScene, LoadingBarFillsInFourSecondsAndKeepsItsFill) {
    open();
    menu().showSubMenu(Sub::LOADING);
    const Loading* bar = find("UI/Loading")->get<Loading>();
    eng::engine().advance(2.0);
    // Two of four seconds give half a bar; the tolerance allows for the size of the frame steps.
    EXPECT_NEAR(bar->fillBar->fillAmount(), 0.5f, 0.03f);
    // 4.1 s in all, so the bar must stop at exactly 1 and not run past it.
    eng::engine().advance(2.1);
    EXPECT_FLOAT_EQ(bar->fillBar->fillAmount(), 1.0f);
    menu().CloseSubMenu();
    menu().showSubMenu(Sub::LOADING);
    // Showing the pop-up again does not start the bar over.
    EXPECT_FLOAT_EQ(bar->fillBar->fillAmount(), 1.0f);
}

TEST_F(MenuScene, CustomLoadingCoversForItsTimeEvenWhenTheGameWasStopped) {
    open();
    eng::SceneObject* host = eng::engine().activeScene()->createObject("Cover");
    eng::SceneObject* overlay = eng::engine().activeScene()->createObject("Overlay");
    overlay->setActive(false);
    auto* cover = host->add<CustomLoading>();
    cover->overlay = overlay;
    // With the game's clock stopped, the cover has to count real time or it would never end. It is
    // up at 3.9 s and gone at 4.1 s.
    eng::engine().setTimeScale(0.0f);
    cover->OnModeLoading(2);
    EXPECT_EQ(cover->mid, 2);
    EXPECT_TRUE(overlay->activeSelf());
    eng::engine().advance(3.9);
    EXPECT_TRUE(overlay->activeSelf());
    eng::engine().advance(0.2);
    EXPECT_FALSE(overlay->activeSelf());
    // Going back once the cover has ended must leave it off, even after three more seconds.
    cover->handleBack();
    eng::engine().advance(3.1);
    EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(MenuScene, ReducedGarageFallsBackToAnOwnedTractorAndSwapsAtOnce) {
    open();
    eng::Scene& s = *eng::engine().activeScene();
    eng::SceneObject* host = s.createObject("OffRoadGarage");
    // Kept inactive while the fields are filled, because the garage reads its models when it is
    // enabled; maxCars becomes 3 from the list.
    host->setActive(false);
    auto* g = host->add<VehicleMenuManagerOffRoad>();
    for (int i = 0; i < 3; ++i) {
        g->GarageCars.push_back(s.createObject("Model" + std::to_string(i + 1)));
        g->GarageCars.back()->setActive(false);
    }
    g->BuyButton = s.createObject("Buy");
    // Vehicle 3 is locked, so enabling the garage falls back to LastUnlockedVehicle, which is 1.
    data().CurrentSelectedVehicle = 3;  // locked
    data().LastUnlockedVehicle = 1;
    host->setActive(true);
    EXPECT_EQ(g->maxCars, 3);
    EXPECT_EQ(data().CurrentSelectedVehicle, 1);
    EXPECT_TRUE(g->GarageCars[0]->activeSelf());
    EXPECT_FALSE(g->BuyButton->activeSelf());
    g->loadPreviousCar();
    EXPECT_EQ(data().CurrentSelectedVehicle, 3) << "wraps to the last model";
    EXPECT_TRUE(g->GarageCars[2]->activeSelf());
    EXPECT_FALSE(g->GarageCars[0]->activeSelf());
    EXPECT_TRUE(g->BuyButton->activeSelf());
    // No time has passed since the last swap, so this one is ignored. After 0.25 s the same call
    // works and wraps from 3 to 1.
    g->loadNextCar();  // within 0.2 s
    EXPECT_EQ(data().CurrentSelectedVehicle, 3);
    eng::engine().advance(0.25);
    g->loadNextCar();
    EXPECT_EQ(data().CurrentSelectedVehicle, 1);
}

TEST_F(MenuScene, KeyboardMovesTheFocusAndEnterPresses) {
    open();
    auto key = [&](eng::Key k) {
        eng::engine().input.setKey(k, true);
        frames(1);
        eng::engine().input.setKey(k, false);
        frames(1);
    };
    // The first key shows the focus where the menu put it, on PLAY, instead of moving it on.
    for (const eng::Key first : {eng::Key::Tab, eng::Key::Down, eng::Key::Right}) {
        key(first);
        ASSERT_NE(eng::ui().focused(), nullptr);
        EXPECT_EQ(eng::ui().focused()->object().path(), "UI/MainMenu/PlayButton") << static_cast<int>(first);
        // Only the first key of an opening behaves this way, so each key gets a fresh scene. The
        // last round leaves one open for the steps below.
        TearDown();
        SetUp();
        open();
    }
    // Each menu starts its focus on its main button: Enter plays, then picks the town levels.
    key(eng::Key::Enter);
    EXPECT_EQ(menu().currentMenuName, Menu::MODE_SELCT_MENU);
    key(eng::Key::Enter);
    EXPECT_EQ(menu().currentMenuName, Menu::ENVIORNMENT_SELECTION);
    EXPECT_EQ(MConstants::CurrentGameMode, MConstants::GAME_MODES::LEVEL);
    // Three backs unwind three layers: the cover, the level list and the mode choice.
    back();  // the loading cover
    back();
    back();
    EXPECT_EQ(menu().currentMenuName, Menu::MAIN_MENU);
    back();
    ASSERT_TRUE(shown("UI/ExitMenu"));
    EXPECT_EQ(find("UI/ExitMenu/Card/Text")->get<eng::Text>()->text,
              "Do you really want to quit? Your progress is saved.");
    key(eng::Key::Enter);  // STAY has the focus
    EXPECT_FALSE(shown("UI/ExitMenu"));
    EXPECT_FALSE(eng::engine().quitRequested);
    // A pop-up without buttons covers the focused PLAY: Enter does not press through it.
    menu().showSubMenu(Sub::LOADING);
    key(eng::Key::Enter);
    EXPECT_EQ(menu().currentMenuName, Menu::MAIN_MENU);
    menu().CloseSubMenu();
    key(eng::Key::Tab);
    ASSERT_NE(eng::ui().focused(), nullptr);
    auto* play = find("UI/MainMenu/PlayButton")->get<eng::Button>();
    // Puts the focus on a known button, so that Down is seen to move it away from PLAY.
    eng::ui().setFocus(play);
    key(eng::Key::Down);
    EXPECT_NE(eng::ui().focused(), play);
    key(eng::Key::Up);
    // Set again so that Enter is tried on PLAY wherever Up has landed.
    eng::ui().setFocus(play);
    key(eng::Key::Enter);
    EXPECT_EQ(menu().currentMenuName, Menu::MODE_SELCT_MENU);
    back();
    EXPECT_EQ(menu().currentMenuName, Menu::MAIN_MENU);
}

TEST_F(MenuScene, EveryButtonOfEveryMenuAndPopUpCanBePressed) {
    // A destructor does this because a failing ASSERT leaves the test early and would skip a plain
    // call at the end.
    struct ScreenBack {  // the later tests get the desktop screen again, however this one ends
        ~ScreenBack() { eng::graphics().setScreenSize(1280, 720); }
    } screenBack;
    for (const eng::vec2 size : {eng::vec2(1280, 720), eng::vec2(2400, 1080)}) {
        eng::graphics().setScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
        open();
        data().LastUnlockedLevel = 6;  // the mode choice's lock is off, every card can be pressed
        for (int m = 0; m < 4; ++m) {
            menu().showMenu(static_cast<Menu>(m));
            frames(1);
            menu().CloseSubMenu();  // the level list's loading cover
            frames(1);
            // unreachable() returns a text that is empty when every button can be pressed, so a
            // failure prints what it found.
            EXPECT_EQ(test_support::unreachable(menu().menusList[static_cast<size_t>(m)]), "")
                << size.x << " menu " << m;
        }
        menu().showMenu(Menu::MAIN_MENU);
        for (int p = 0; p < static_cast<int>(menu().subMenusList.size()); ++p) {
            if (p == static_cast<int>(Sub::LOADING) || p == static_cast<int>(Sub::VIEWING_AD)) continue;  // no buttons
            menu().showSubMenu(static_cast<Sub>(p));
            frames(1);
            EXPECT_EQ(test_support::unreachable(menu().subMenusList[static_cast<size_t>(p)]), "")
                << size.x << " pop-up " << p;
            menu().CloseSubMenu();
        }
        // The showMenu() calls above are not a player's path, so the stack is cut to its bottom
        // entry; back() then asks to quit instead of leaving a menu.
        menu().menusStack = {Menu::MAIN_MENU};
        back();
        ASSERT_TRUE(shown("UI/ExitMenu"));
        EXPECT_EQ(test_support::unreachable(find("UI/ExitMenu")), "") << size.x;
        TearDown();
        SetUp();
    }
}

}  // namespace
