// The level list's button states and ad unlock, the garage (browsing, bars, upgrades, purchase
// guards), the environment purchase and the price and reward pop-ups.
#include "menu/congrats_popup.h"
#include "menu/enviornment_selection_menu.h"
#include "menu/level_selection_menu_manager.h"
#include "menu/level_u_i_controller.h"
#include "menu/menu_fixture.h"
#include "menu/out_of_cash_menu.h"
#include "menu/vehicle_menu_manager.h"
#include "platform/analytics/analytics.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "state/level_records.h"

// The body names no fields: the cases set up the scripted ads in code, through the pointer that
// open() fills in.
void MenuScriptedAds::reflect(eng::Reflect<MenuScriptedAds>&) {}
TRACTOR_REGISTER(MenuScriptedAds);

namespace {

using Menu = MainMenuManager::MenuNames;
using Sub = MainMenuManager::SubMenuNames;

// The helpers reach tiles and panels by their path in the menu scene and call the components' own
// methods, so a case checks what the scene shows as well as the stored progress.
class Choices : public MenuScene {
protected:
    /// Opens the level list of `mode`.
    void levels(MConstants::GAME_MODES mode) {
        // Set before the list is shown, since the same tiles serve both series and take their
        // states from the mode in force when the list opens.
        MConstants::CurrentGameMode = mode;
        menu().showMenu(Menu::ENVIORNMENT_SELECTION);
        frames(1);
    }
    // The number in the path is not padded: level 7 is ".../Grid/Level7". The lookup is
    // dereferenced unchecked, so ask only for a level that has a tile.
    LevelUIController& button(int level) const {
        return *find("UI/LevelSelectMenu/Board/Grid/Level" + std::to_string(level))->get<LevelUIController>();
    }
    /// Presses the level's button as a player does, through its authored binding.
    void click(int level) const { button(level).levelButton->click(); }
    /// "playable", "current", "ad" or "locked".
    std::string state(int level) const {
        // The order matters: a lock hides whatever else is lit, and the ad badge comes before the
        // current mark. "bad" is a fifth answer that no case expects, so a tile that draws its
        // lock but can still be pressed fails the comparison.
        const LevelUIController& b = button(level);
        if (b.lockImage->activeSelf()) return b.levelButton->interactable ? "bad" : "locked";
        if (b.freeLockedImage->activeSelf()) return "ad";
        return b.currentImage->activeSelf() ? "current" : "playable";
    }
    VehicleMenuManager& garage() const { return *find("UI/GarageMenu")->get<VehicleMenuManager>(); }
    void openGarage() {
        menu().showMenu(Menu::VEHICLE_MENU);
        frames(1);
    }
};

TEST_F(Choices, LevelStatesOfANewSave) {
    // With only level 1 unlocked, level 2 is the one next in line: it is offered for an ad when
    // one is loaded and is plainly locked when none is. Levels 3 to 15 stay locked either way.
    for (bool adLoaded : {false, true}) {
        MenuScriptedAds* ads = nullptr;
        open(&ads);
        ads->rewarded = adLoaded;
        levels(MConstants::GAME_MODES::LEVEL);
        EXPECT_EQ(state(1), "current");
        EXPECT_EQ(state(2), adLoaded ? "ad" : "locked");
        for (int l = 3; l <= 15; ++l) EXPECT_EQ(state(l), "locked") << l;
        EXPECT_TRUE(menu().isSubMenuVisible) << "the loading cover";
        // The cover is up right after the list opens and must have gone by itself 1.1 s later,
        // with no press.
        eng::engine().advance(1.1);
        EXPECT_FALSE(menu().isSubMenuVisible);
        // A full teardown and setup gives the second pass a new save too. It ends on SetUp, so the
        // framework's own TearDown after the case has a fixture to take down.
        TearDown();
        SetUp();
    }
}

TEST_F(Choices, AdUnlockMovesBothCountersAndEachModeShowsItsOwn) {
    MenuScriptedAds* ads = nullptr;
    open(&ads);
    ads->rewarded = true;
    // The two counters are set apart on purpose: 6 is the last level unlocked and 2 the one
    // selected, so a tile that mixed them up would show the wrong state.
    data().LastUnlockedLevel = 6;
    data().currentSelectLevel = 2;
    levels(MConstants::GAME_MODES::LEVEL);
    EXPECT_EQ(state(2), "current");
    EXPECT_EQ(state(6), "playable");
    EXPECT_EQ(state(7), "ad");
    click(7);
    EXPECT_TRUE(AdsManager::isUnLockLevel);
    // The click only raises the request; the reward comes when the ad reports success, which is
    // called by hand here. Both counters then move by one, 6 to 7 and 2 to 3, and the ad offer
    // passes on from level 7 to level 8.
    ads->admobRewardedAdCallBack(true);
    EXPECT_EQ(data().LastUnlockedLevel, 7);
    EXPECT_EQ(data().currentSelectLevel, 3);
    EXPECT_EQ(MConstants::CurrentLevelNumber, 3);
    EXPECT_EQ(state(7), "playable");
    EXPECT_EQ(state(8), "ad");
    // Reading the store back replaces the values in memory, so the 7 below must have been written
    // when the reward was paid.
    PlayerDataController::Instance->Load();
    EXPECT_EQ(data().LastUnlockedLevel, 7) << "saved";
    // The same buttons in mountain mode read the mountain series.
    menu().showMenu(Menu::MAIN_MENU);
    // The town counters now stand at 7 and 3, yet the mountain list starts at level 1 with its own
    // ad offer on level 2: neither series moves the other.
    levels(MConstants::GAME_MODES::MOUNTAIN_LEVELS);
    EXPECT_EQ(state(1), "current");
    EXPECT_EQ(state(2), "ad");
    EXPECT_EQ(find("UI/LevelSelectMenu/Heading")->get<eng::Text>()->text, "MOUNTAIN LEVELS");
}

TEST_F(Choices, EachTileShowsTheStarsOfItsSeriesAndALockedOneItsNumber) {
    open();
    // Three levels open but only two won leaves level 3 playable without a record, and makes level
    // 4 the first locked tile.
    data().LastUnlockedLevel = 3;
    // Level 1 gets three stars in town and two in the mountains, so a tile that read the wrong
    // series would show the wrong count.
    progress::levelRecords().recordWin(MConstants::GAME_MODES::LEVEL, 1, 50.0f, 3);
    progress::levelRecords().recordWin(MConstants::GAME_MODES::LEVEL, 2, 50.0f, 1);
    progress::levelRecords().recordWin(MConstants::GAME_MODES::MOUNTAIN_LEVELS, 1, 50.0f, 2);
    // Gives -1 when the whole row is hidden and 0 when it is shown with no star lit, which keeps a
    // locked level apart from one not won yet.
    const auto stars = [&](int level) {
        const LevelUIController& b = button(level);
        if (!b.starRow->activeSelf()) return -1;
        int lit = 0;
        for (const eng::SceneObject* s : b.stars) lit += s->activeSelf();
        return lit;
    };
    levels(MConstants::GAME_MODES::LEVEL);
    EXPECT_EQ(stars(1), 3);
    EXPECT_EQ(stars(2), 1);
    EXPECT_EQ(stars(3), 0) << "playable, not won yet: three empty stars";
    EXPECT_EQ(stars(4), -1) << "locked: no stars";
    EXPECT_EQ(state(4), "locked");
    EXPECT_EQ(button(9).levelNoText->text, "9") << "a locked tile shows its number";
    menu().showMenu(Menu::MAIN_MENU);
    levels(MConstants::GAME_MODES::MOUNTAIN_LEVELS);
    EXPECT_EQ(stars(1), 2);
    EXPECT_EQ(stars(2), -1);
}

TEST_F(Choices, ChoosingALevelOpensTheGarageOnALaterFrame) {
    open();
    // One past the last of the 15 levels. Opening the list must bring it back to 15 before
    // anything uses it as a level number.
    data().currentSelectLevel = 16;  // damaged
    levels(MConstants::GAME_MODES::LEVEL);
    EXPECT_EQ(MConstants::CurrentLevelNumber, 15);
    // Set to another environment first, so that the 1 found after the click must come from the
    // click.
    data().CurrentEnvironment = 2;
    click(1);
    EXPECT_EQ(data().CurrentEnvironment, 1);
    EXPECT_EQ(data().currentSelectLevel, 1);
    // The choice is stored at once, but the list is still the current menu when the click returns;
    // the garage follows within the next two frames.
    EXPECT_EQ(menu().currentMenuName, Menu::ENVIORNMENT_SELECTION);
    frames(2);
    EXPECT_EQ(menu().currentMenuName, Menu::VEHICLE_MENU);
    // A locked level does nothing; the level after the last unlocked one asks for an ad.
    menu().showMenu(Menu::ENVIORNMENT_SELECTION);
    // A new save has only level 1 unlocked, so level 5 is locked and level 2 is next in line. No
    // ad was made ready in this case, so pressing level 2 brings the no-video pop-up.
    click(5);
    EXPECT_EQ(menu().currentMenuName, Menu::ENVIORNMENT_SELECTION);
    click(2);
    EXPECT_EQ(menu().currentSubMenu, Sub::NO_VIDEO_POPUP);
}

TEST_F(Choices, GarageBrowsesRoundWithALockAndDrivesTheOldModelOff) {
    open();
    openGarage();
    EXPECT_TRUE(find("GarageCar1")->activeSelf());
    // Going back from tractor 1 wraps round to the last one, 5; further down, going on from 5
    // wraps to 1.
    garage().loadPreviousCar();
    EXPECT_EQ(data().CurrentSelectedVehicle, 5);
    garage().loadNextCar();  // within 1.5 s: ignored
    EXPECT_EQ(data().CurrentSelectedVehicle, 5);
    EXPECT_TRUE(find("UI/GarageMenu/Actions/BuyButton")->activeSelf()) << "the new tractor's buttons at once";
    EXPECT_TRUE(find("GarageCar1")->activeSelf()) << "the old one is still driving off";
    // Just over the 1.5 s during which browsing is blocked: the models have changed places and the
    // next press counts again.
    eng::engine().advance(1.6);
    EXPECT_FALSE(find("GarageCar1")->activeSelf());
    EXPECT_TRUE(find("GarageCar5")->activeSelf());
    garage().loadNextCar();
    EXPECT_EQ(data().CurrentSelectedVehicle, 1);
    // Leaving in the middle of a change must hide both models, the one driving off and the one due
    // to come in.
    menu().BackToStartMenu();  // while tractor 5 is still driving off
    EXPECT_FALSE(find("GarageCar5")->activeSelf());
    EXPECT_FALSE(find("GarageCar1")->activeSelf());
    PlayerDataController::Instance->Load();
    EXPECT_EQ(data().CurrentSelectedVehicle, 1) << "browsing alone saves nothing";
}

TEST_F(Choices, BarsShowTheRatingAndTheNextUpgrade) {
    open();
    // Chosen so that the next upgrade just fills the bar: the scale ends at 220, and 200 plus a
    // tenth is 220. Bar 1 shows the rating now, 200/220, and bar 0 the rating after the upgrade,
    // 1.0.
    data().CarsList[0].Speed = 200;
    openGarage();
    const VehicleMenuManager& g = garage();
    EXPECT_FLOAT_EQ(g.SpeedBars[1]->fillAmount(), 200.0f / 220.0f);
    EXPECT_FLOAT_EQ(g.SpeedBars[0]->fillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(g.AccBars[1]->fillAmount(), data().CarsList[0].Acceleration / 50.0f);
}

TEST_F(Choices, FiveUpgradesMaxATractorAndNoMore) {
    open();
    openGarage();
    PlayerCar& car = data().CarsList[0];
    // Round starting figures, so that the expected ratings below can be worked out by hand.
    car.UpgradeLevel = 0;
    car.Speed = 100;
    car.Acceleration = 20;
    car.Control = 50;
    car.N2O = 10;
    // Enough for seven upgrades, so it is the limit of five that stops the buying and not the
    // cash: two prices must be left over.
    data().PlayerCash = car.UpgradePrice * 7;
    // Six rounds of two confirms make twelve calls, of which five may charge: the second confirm
    // of a round and the whole sixth round must cost nothing.
    for (int i = 0; i < 6; ++i) {
        menu().openCarUpGradePopup();
        garage().upgrade();
        garage().upgrade();  // a second confirm of the same pop-up
    }
    EXPECT_EQ(car.UpgradeLevel, 5);
    EXPECT_TRUE(car.isFullyUpgraded);
    EXPECT_EQ(data().PlayerCash, car.UpgradePrice * 2);
    // Each upgrade adds a tenth to every rating: 1.1^5 of the start.
    EXPECT_FLOAT_EQ(car.Speed, 161.051f);
    // The tenth is taken of the rating reached so far, not of the starting one: 20 becomes 22,
    // then 24.2, and 32.2102 after five, where a fixed step of 2 would give 30.
    EXPECT_FLOAT_EQ(car.Acceleration, 32.2102f);
    EXPECT_FLOAT_EQ(car.Control, 80.5255f);
    EXPECT_FLOAT_EQ(car.N2O, 16.1051f);
    EXPECT_TRUE(find("UI/GarageMenu/Actions/FullyUpgraded")->activeSelf());
    EXPECT_FALSE(find("UI/GarageMenu/Actions/UpgradeButton")->activeSelf());
    // The sixth opening, on a tractor already at its limit, leaves no pop-up on the screen.
    EXPECT_FALSE(menu().isSubMenuVisible);
}

TEST_F(Choices, PurchaseGuards) {
    open();
    openGarage();
    eng::engine().advance(1.6);
    garage().loadNextCar();  // tractor 2
    const int price = data().CarsList[1].UnlockPrice;
    // The ten left over shows that exactly one price was taken.
    data().PlayerGold = price + 10;
    menu().openCarUnlockPopup();
    // Cleared after the pop-up is open, so the count below holds just what the two confirms send:
    // one event, as the second confirm must neither charge nor report.
    eng::analytics().clearRecent();
    garage().Unlock();
    garage().Unlock();  // double confirm
    EXPECT_EQ(data().PlayerGold, 10);
    EXPECT_FALSE(data().CarsList[1].isLocked);
    EXPECT_EQ(data().LastUnlockedVehicle, 1);
    ASSERT_EQ(eng::analytics().recent().size(), 1u);
    EXPECT_EQ(eng::analytics().recent()[0].name, "Unlock");
    EXPECT_EQ(eng::analytics().recent()[0].params, (eng::AnalyticsParams{{"CarId", "2"}}));
    // A stale pop-up after browsing on to a tractor the gold does not cover buys nothing.
    eng::engine().advance(1.6);
    garage().loadNextCar();  // tractor 3
    // Called without opening a pop-up for tractor 3, as if the one for tractor 2 had stayed up.
    // Only 10 gold is left, so the price has to be checked again at the confirm.
    garage().Unlock();
    EXPECT_TRUE(data().CarsList[2].isLocked);
    EXPECT_EQ(data().PlayerGold, 10);
    // A damaged selection is clamped, not read past the list.
    data().CurrentSelectedVehicle = 9;
    // Opening the pop-up is what clamps: 9 becomes 5, the last tractor.
    menu().openCarUnlockPopup();
    EXPECT_EQ(data().CurrentSelectedVehicle, 5);
}

TEST_F(Choices, OutOfCashFigures) {
    open();
    data().CurrentSelectedVehicle = 2;
    data().CarsList[1].UnlockPrice = 5000;
    data().PlayerGold = 3000;
    // "Need" is the shortfall, not the price: 5000 less the 3000 owned is 2000.
    menu().openCarUnlockPopup();
    EXPECT_EQ(find("UI/OutOfCash/Card/Need/Value")->get<eng::Text>()->text, "2000");
    EXPECT_EQ(find("UI/OutOfCash/Card/Have/Value")->get<eng::Text>()->text, "3000");
    // Short of cash for an upgrade: the figures are cash.
    data().CurrentSelectedVehicle = 1;
    data().PlayerCash = 100;
    menu().openCarUpGradePopup();
    EXPECT_EQ(find("UI/OutOfCash/Card/Need/Value")->get<eng::Text>()->text,
              std::to_string(data().CarsList[0].UpgradePrice - 100));
    EXPECT_EQ(find("UI/OutOfCash/Card/Ribbon/Title")->get<eng::Text>()->text, "NOT ENOUGH CASH");
    EXPECT_FALSE(shown("UI/OutOfCash/Card/GetGoldButton")) << "gold cannot pay an upgrade";
    // Back to a gold purchase on the same pop-up: the button hidden for the cash shortage has to
    // come back.
    data().CurrentSelectedVehicle = 2;
    menu().openCarUnlockPopup();
    EXPECT_TRUE(shown("UI/OutOfCash/Card/GetGoldButton")) << "a tractor is bought with gold";
}

TEST_F(Choices, ALockedTractorIsNotDrivenFromAnyEnvironmentButton) {
    open();
    MConstants::CurrentGameMode = MConstants::GAME_MODES::FREE;
    openGarage();
    garage().loadNextCar();  // to tractor 2, locked: the garage shows it selected
    ASSERT_TRUE(data().CarsList[1].isLocked);
    ASSERT_EQ(data().CurrentSelectedVehicle, 2);
    auto* env = find("UI/GarageMenu")->get<EnviornmentSelectionMenu>();
    // The tractor is checked before the environment. Otherwise environment 3, which is free, would
    // load, and environment 2, which is locked, would offer its own purchase instead of the
    // tractor's.
    for (int id : {1, 2, 3}) {
        SCOPED_TRACE(id);
        data().PlayerGold = 0;
        env->SelectEnviornMent(id);
        EXPECT_EQ(menu().currentSubMenu, Sub::OUT_OF_CASH);
        EXPECT_TRUE(OutOfCashMenu::isCarBuy) << "the tractor's price, as PLAY shows it";
        // Exactly the price is enough: the same button now offers to unlock the tractor.
        data().PlayerGold = data().CarsList[1].UnlockPrice;
        env->SelectEnviornMent(id);
        EXPECT_EQ(menu().currentSubMenu, Sub::CAR_UNLOCK_POPUP);
        menu().CloseSubMenu();
        // A scene load takes effect on a later frame, so one has to pass before the scene's name
        // proves anything.
        frames(1);
        EXPECT_EQ(eng::engine().activeScene()->name(), "UIScene") << "nothing was loaded";
    }
}

TEST_F(Choices, FarmRoadsIsFreeInANewSaveAndInAnOldOneThatSoldIt) {
    open();
    EXPECT_FALSE(data().envioronmentList[2].isLocked);
    EXPECT_EQ(data().envioronmentList[2].UnlockPrice, 0);
    MConstants::CurrentGameMode = MConstants::GAME_MODES::FREE;
    openGarage();
    ASSERT_TRUE(shown("UI/GarageMenu/EnvRow/Buttons/Env3"));
    EXPECT_FALSE(shown("UI/GarageMenu/EnvRow/Buttons/Env3/Lock")) << "no lock drawn over it";
    EXPECT_TRUE(shown("UI/GarageMenu/EnvRow/Buttons/Env2/Lock"));
    // A save of an older build, where it cost 1500 gold (and was not bought): free on loading.
    data().envioronmentList[2] = {.ID = 3, .UnlockPrice = 1500, .isLocked = true};
    // The control: a record still for sale, saved and loaded along with the outdated one, shows
    // that loading frees just the environment that became free.
    data().envioronmentList[1] = {.ID = 2, .UnlockPrice = 5000, .isLocked = true};
    PlayerDataController::Instance->Save();
    PlayerDataController::Instance->Load();
    EXPECT_FALSE(data().envioronmentList[2].isLocked);
    EXPECT_EQ(data().envioronmentList[2].UnlockPrice, 0);
    EXPECT_TRUE(data().envioronmentList[1].isLocked) << "what is for sale stays for sale";
    // Less than the old price of 1500, so the environment could not open if that price still
    // counted, and the balance must not change.
    const int gold = data().PlayerGold = 100;
    find("UI/GarageMenu")->get<EnviornmentSelectionMenu>()->SelectEnviornMent(3);
    EXPECT_EQ(menu().currentSubMenu, Sub::LOADING);
    EXPECT_EQ(data().PlayerGold, gold);
}

TEST_F(Choices, EnvironmentPurchase) {
    open();
    auto* env = find("UI/GarageMenu")->get<EnviornmentSelectionMenu>();
    const int price = data().envioronmentList[1].UnlockPrice;
    // One gold short, then the exact price below: the two sides of the limit.
    data().PlayerGold = price - 1;
    env->SelectEnviornMent(2);
    EXPECT_EQ(menu().currentSubMenu, Sub::OUT_OF_CASH);
    // The same pop-up serves tractors and environments, and this flag tells which one the gold was
    // short for.
    EXPECT_FALSE(OutOfCashMenu::isCarBuy);
    data().PlayerGold = price;
    env->SelectEnviornMent(2);
    EXPECT_EQ(menu().currentSubMenu, Sub::ENV_UNLOCK_POPUP);
    EXPECT_EQ(find("UI/EnvUnlock/Card/Figure/Value")->get<eng::Text>()->text, std::to_string(price));
    // The first confirm spends all the gold and starts loading. The second must do nothing:
    // another event from it would push "SelectEnviroment" out of the last place but one.
    env->UnlockEnviornment();
    env->UnlockEnviornment();  // double confirm
    EXPECT_EQ(data().PlayerGold, 0);
    EXPECT_FALSE(data().envioronmentList[1].isLocked);
    EXPECT_EQ(menu().currentSubMenu, Sub::LOADING);
    std::vector<std::string> names;
    for (const eng::AnalyticsEvent& e : eng::analytics().recent()) names.push_back(e.name);
    // Earlier steps have sent events too, so only the last two are compared. The names and keys
    // are matched letter for letter, in the spelling the events use.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[names.size() - 2], "SelectEnviroment");
    EXPECT_EQ(names.back(), "UnlockEnviroment");
    EXPECT_EQ(eng::analytics().recent().back().params, (eng::AnalyticsParams{{"Enviroment", "2"}}));
    frames(1);
    EXPECT_EQ(eng::engine().activeScene()->name(), "Summer_5_day");
}

TEST_F(Choices, ADamagedEnvironmentListIsSkippedWithOneLogLine) {
    open();
    // Keeps the record of environment 1 alone: an environment's record sits at its number less
    // one, so those of 2 and up are gone.
    data().envioronmentList.resize(1);
    auto* env = find("UI/GarageMenu")->get<EnviornmentSelectionMenu>();
    // Counts the recent log lines that mention the text, so a problem logged twice fails as well
    // as one not logged.
    const auto lines = [](const char* about) {
        int n = 0;
        for (const std::string& l : eng::log().recent()) n += l.find(about) != std::string::npos ? 1 : 0;
        return n;
    };
    eng::log().clearRecent();
    env->SelectEnviornMent(4);  // no such environment: no loading screen that would stay up
    EXPECT_EQ(lines("environment 4"), 1);
    EXPECT_FALSE(menu().isSubMenuVisible);
    env->SelectEnviornMent(2);  // its record is missing: played as an unlocked one
    EXPECT_EQ(lines("environment 2"), 1);
    EXPECT_EQ(menu().currentSubMenu, Sub::LOADING);
    frames(1);
    EXPECT_EQ(eng::engine().activeScene()->name(), "Summer_5_day");
}

TEST_F(Choices, GarageEvents) {
    open();
    openGarage();
    eng::analytics().clearRecent();
    // The event is sent even though no ad is loaded and the player gets the no-video pop-up
    // instead.
    garage().ShowRewardedAdd();
    data().PlayerCash = 100000;
    garage().upgrade();
    ASSERT_EQ(eng::analytics().recent().size(), 2u);
    EXPECT_EQ(eng::analytics().recent()[0].name, "ShowRewardedAdd");
    EXPECT_EQ(eng::analytics().recent()[0].params, (eng::AnalyticsParams{{"Positon", "Garage"}}));
    EXPECT_EQ(eng::analytics().recent()[1].name, "Upgrade");
    EXPECT_EQ(eng::analytics().recent()[1].params, (eng::AnalyticsParams{{"CarId", "1"}}));
    EXPECT_EQ(menu().currentSubMenu, Sub::NO_VIDEO_POPUP) << "no rewarded ad loaded";
}

TEST_F(Choices, RewardIsPaidOncePerOpening) {
    open();
    const int gold = data().PlayerGold;
    menu().showSubMenu(Sub::CONGRATS_POPUP);
    auto* congrats = find("UI/Congrats")->get<CongratsPopup>();
    congrats->giveReward();
    // The second call in the same opening pays nothing. Showing the pop-up again makes the reward
    // due once more, so two openings pay 50 each, 100 in all.
    congrats->giveReward();
    EXPECT_EQ(data().PlayerGold, gold + 50);
    menu().CloseSubMenu();
    menu().showSubMenu(Sub::CONGRATS_POPUP);
    congrats->giveReward();
    EXPECT_EQ(data().PlayerGold, gold + 100);
    PlayerDataController::Instance->Load();
    EXPECT_EQ(data().PlayerGold, gold + 100);
}

}  // namespace
