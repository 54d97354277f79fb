/*
 * Holds the main menu together: it switches between full menus, lays sub-menus over them and
 * handles the back key. Full menus are kept on a stack that back unwinds; one sub-menu shows at a
 * time, and closing it may bring back its parent or the next waiting message. Requests that must
 * outlive a scene, such as going straight to the garage or reporting a failed load, sit in statics
 * that onEnable reads and clears. The menu enums index the object and focus lists, so the authored
 * lists must keep the enums' order.
 */
#include "menu/main_menu_manager.h"

#include <cctype>
#include <string>

#include "ads/ads_manager.h"
#include "analytics/usage_data_consent.h"
#include "menu/menu_event.h"
#include "menu/mode_selection_menu.h"
#include "menu/out_of_cash_menu.h"
#include "menu/sc_game_manager.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/os/application.h"
#include "platform/os/share_sheet.h"
#include "platform/os/url_opener.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/control_scheme.h"
#include "state/m_constants.h"
#include "state/player_data_controller.h"
#include "state/progress_records.h"

MainMenuManager* MainMenuManager::Instance = nullptr;
// These flags are static so that they outlive the menu object; onEnable acts on each one and
// clears it.
bool MainMenuManager::isRankUp = false;
bool MainMenuManager::isGoToGrage = false;
bool MainMenuManager::isGoToMountain = false;
bool MainMenuManager::isGoToCampaign = false;
bool MainMenuManager::isModeScreen = false;
std::string MainMenuManager::loadProblem;
namespace {
// Kept outside the menu object, because a scene can fail to load while no menu exists.
eng::Subscription loadFailures;  // the engine's failed loads, heard from the first menu on
}  // namespace
// Returns the one-shot requests and the load listener to their starting state. Instance is not
// among them; onDestroy clears it.
TRACTOR_STATIC_RESET(MainMenuManager, [] {
    MainMenuManager::isRankUp = MainMenuManager::isGoToGrage = MainMenuManager::isGoToMountain = false;
    MainMenuManager::isGoToCampaign = MainMenuManager::isModeScreen = false;
    MainMenuManager::loadProblem.clear();
    loadFailures.reset();
});

void MainMenuManager::reflect(eng::Reflect<MainMenuManager>& r) {
    r.field("PlayerGoldText", &MainMenuManager::PlayerGoldText)
        .field("PlayerCashText", &MainMenuManager::PlayerCashText)
        .field("PlayerRankText", &MainMenuManager::PlayerRankText)
        .field("currentMenuName", &MainMenuManager::currentMenuName)
        .field("previousMenuName", &MainMenuManager::previousMenuName)
        .field("currentSubMenu", &MainMenuManager::currentSubMenu)
        .field("menusList", &MainMenuManager::menusList)
        .field("subMenusList", &MainMenuManager::subMenusList)
        .field("menusStack", &MainMenuManager::menusStack)
        .field("isSubMenuVisible", &MainMenuManager::isSubMenuVisible)
        .field("PlayerData", &MainMenuManager::PlayerData)
        .field("adsManager", &MainMenuManager::adsManager)
        .field("Soundmanager", &MainMenuManager::Soundmanager)
        .field("exitMenu", &MainMenuManager::exitMenu)
        .field("unlockCounter", &MainMenuManager::unlockCounter)
        .field("subject", &MainMenuManager::subject)
        .field("body", &MainMenuManager::body)
        .field("notice", &MainMenuManager::notice)
        .field("noticeText", &MainMenuManager::noticeText)
        .field("noticeSeconds", &MainMenuManager::noticeSeconds)
        .field("loadProblemText", &MainMenuManager::loadProblemText)
        .field("saveProblemText", &MainMenuManager::saveProblemText)
        .field("menuFocus", &MainMenuManager::menuFocus, eng::kEmptyEntriesAllowed)
        .field("subMenuFocus", &MainMenuManager::subMenuFocus, eng::kEmptyEntriesAllowed)
        .field("exitMenuFocus", &MainMenuManager::exitMenuFocus)
        .field("exitMenuText", &MainMenuManager::exitMenuText);
    r.op("showMenu", &MainMenuManager::showMenu)
        .op("showSubMenu", &MainMenuManager::showSubMenu)
        .op("CloseSubMenu", &MainMenuManager::CloseSubMenu)
        .op("RefreshData", &MainMenuManager::RefreshData)
        .op("BackToStartMenu", &MainMenuManager::BackToStartMenu)
        .op("handleBackMenu", &MainMenuManager::handleBackMenu)
        .op("StartMenuDrive", &MainMenuManager::StartMenuDrive)
        .op("openSettings", &MainMenuManager::openSettings)
        .op("openGameModesMenu", &MainMenuManager::openGameModesMenu)
        .op("openCarUnlockPopup", &MainMenuManager::openCarUnlockPopup)
        .op("openCarUpGradePopup", &MainMenuManager::openCarUpGradePopup)
        .op("AdGold", &MainMenuManager::AdGold)
        .op("WatchAdForGold", &MainMenuManager::WatchAdForGold)
        .op("RateUs", &MainMenuManager::RateUs)
        .op("MoreGames", &MainMenuManager::MoreGames)
        .op("YoutubeSub", &MainMenuManager::YoutubeSub)
        .op("FB", &MainMenuManager::FB)
        .op("shareText", &MainMenuManager::shareText)
        .op("ShowLeaderBoard", &MainMenuManager::ShowLeaderBoard)
        .op("quitGame", &MainMenuManager::quitGame)
        .op("CloseExitMenu", &MainMenuManager::CloseExitMenu)
        .op("UnlockAll", &MainMenuManager::UnlockAll)
        .op("unlockAllLevels", &MainMenuManager::unlockAllLevels)
        .op("ToggleSound", &MainMenuManager::ToggleSound)
        .op("ChangeController", &MainMenuManager::ChangeController)
        .op("refreshPromoData", &MainMenuManager::refreshPromoData)
        .op("PromoteGame", &MainMenuManager::PromoteGame)
        .op("hideNotice", &MainMenuManager::hideNotice);
}
TRACTOR_REGISTER(MainMenuManager);

// Makes one of the helper objects from its template. A missing template is logged and the menu
// carries on, which is why users of these helpers test for null.
void MainMenuManager::createPersistent(const eng::Template& t, const char* what) {
    if (!t) {
        eng::logWarning(std::string("MainMenuManager: no template for the ") + what);
        return;
    }
    eng::SceneObject* copy = eng::engine().instantiate(*t.root, eng::vec3(0.0f), eng::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Switched on explicitly, so the copy runs even if its template is kept inactive.
    if (copy) copy->setActive(true);
}

void MainMenuManager::onCreate() {
    // Menu waits run on game time: a level left under the pause screen's slow motion must not
    // leave the menus crawling.
    eng::engine().setTimeScale(1.0f);
    // Each helper is created only when it has no instance yet, so coming back to the menu does not
    // make a second one.
    if (!PlayerDataController::Instance) createPersistent(PlayerData, "progress store");
    if (!AdsManager::instance) createPersistent(adsManager, "ad facade");
    if (!SCGameManager::Instance) createPersistent(Soundmanager, "sound manager");
    Instance = this;
    hearLoadFailures();
    // An authored share text takes precedence over this default.
    if (body.empty()) body = "Free Download Hadrovan from Google Play Store. " + MConstants::RATE_US;
}

void MainMenuManager::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void MainMenuManager::onDisable() {
    // Ad outcomes must not open pop-ups on a disabled menu. The load-failure listener is left
    // alone, as it has to work without a menu.
    reward_.reset();
    noVideo_.reset();
}

void MainMenuManager::onFirstFrame() {
    if (AdsManager::instance) AdsManager::instance->RequestBanner();
}

void MainMenuManager::onEnable() {
    reward_ = AdsManager::rewardOutcome(AdsManager::RewardPurpose::GarageReward).subscribe([this](bool watched) {
        if (watched) showSubMenu(SubMenuNames::CONGRATS_POPUP);
    });
    noVideo_ = AdsManager::noRewardedVideo.subscribe([this] { showSubMenu(SubMenuNames::NO_VIDEO_POPUP); });
    RefreshData();
    // With the showMenu call below, the stack starts as just MAIN_MENU, which is the point where
    // back asks about quitting.
    menusStack.clear();
    showMenu(MenuNames::MAIN_MENU);
    PlayerDataSerializeable* p = progress::data();
    // The sound and music switches live in the sound manager's mixers; the listener's master
    // volume only mutes everything while a level is paused, and a pause left for the menus must
    // not keep the music quiet.
    eng::AudioListener::setVolume(1.0f);
    if (p) ChangeController(p->SelectedControl);
    // Opened on top of MAIN_MENU, so back leads there. If both series flags are set, campaign
    // wins; if neither is, the game mode stays as it was. The mode is settled before the menu is
    // shown, because menus such as the level list read it when enabled.
    if (isGoToGrage) {
        isGoToGrage = false;
        if (isGoToCampaign)
            MConstants::CurrentGameMode = MConstants::GAME_MODES::LEVEL;
        else if (isGoToMountain)
            MConstants::CurrentGameMode = MConstants::GAME_MODES::MOUNTAIN_LEVELS;
        isGoToMountain = isGoToCampaign = false;
        showMenu(MenuNames::ENVIORNMENT_SELECTION);
    }
    if (isModeScreen) {
        isModeScreen = false;
        showMenu(MenuNames::MODE_SELCT_MENU);
    }
    // The problems first (what the player sees next depends on them), then the rank-up, then the
    // usage-data question, which is put until it is answered. The first takes the place of a cover
    // that a menu put up on enable (the level list's loading, the mode menu's ad notice).
    pending_.clear();
    if (!loadProblem.empty()) {
        if (loadProblemText) loadProblemText->text = loadProblem;
        // Cleared once its text is on the pop-up, so the same failure is not reported again at the
        // next enable.
        loadProblem.clear();
        pending_.push_back(SubMenuNames::LOAD_PROBLEM);
    }
    // Joins the log's messages for the player into one text, a sentence to a line: "disk full"
    // becomes "Disk full.". Empty lines are skipped, which also keeps line[0] and back() valid.
    if (const std::vector<std::string> lines = eng::log().takeForPlayer(); !lines.empty()) {
        std::string text;
        for (std::string line : lines) {
            if (line.empty()) continue;
            // The cast to unsigned char is needed because toupper is undefined for negative char
            // values, as bytes outside ASCII can be.
            line[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
            if (line.back() != '.') line += '.';
            text += (text.empty() ? "" : "\n") + line;
        }
        if (saveProblemText) saveProblemText->text = text;
        pending_.push_back(SubMenuNames::SAVE_PROBLEM);
    }
    if (isRankUp) {
        isRankUp = false;
        pending_.push_back(SubMenuNames::LEVEL_UP);
    }
    if (!UsageDataConsent::answered()) pending_.push_back(SubMenuNames::PRIVACY);
    // Shows the first message; CloseSubMenu brings up the others one by one.
    if (!pending_.empty()) showNextPending();
}

// Needs a non-empty list, which both callers check. The entry is removed before it is shown, so
// closing it moves on to the next.
void MainMenuManager::showNextPending() {
    const SubMenuNames next = pending_.front();
    pending_.erase(pending_.begin());
    showSubMenu(next);
}

void MainMenuManager::hearLoadFailures() {
    // The assignment replaces an earlier subscription, so several visits to the menu still leave
    // one listener. The handler is static and needs no live menu.
    loadFailures = eng::engine().sceneLoadFailed.subscribe(&MainMenuManager::sceneNotLoaded);
}

// Builds the player's message from the engine's reason. A reason of
// "[json.exception.parse_error.101] bad value" is cut down to "bad value".
std::string MainMenuManager::describeLoadProblem(const std::string& scene, const std::string& why) {
    // The player needs the scene and the reason, not the install's folders.
    std::string reason = why;
    const std::string folder = eng::engine().contentDir.string() + "/";
    // The search text ends in a slash and so is not empty; each erase shortens the reason, and the
    // loop ends.
    for (size_t at; (at = reason.find(folder)) != std::string::npos;) reason.erase(at, folder.size());
    const size_t tag = reason.find("[json.exception.");  // the parser's own tag says nothing to a player
    // Without a tag the search starts at npos and finds nothing, so both positions are checked
    // before the erase. The 2 takes in the closing bracket and the space.
    if (const size_t end = reason.find("] ", tag); tag != std::string::npos && end != std::string::npos)
        reason.erase(tag, end + 2 - tag);
    return scene + " could not be loaded (" + reason + "). Your progress is kept.";
}

// A live menu shows the problem at once. Otherwise the text is stored and the menu scene loaded,
// whose onEnable shows it. A failure of the menu scene itself must not ask for that scene again,
// or the two would follow each other without end.
void MainMenuManager::sceneNotLoaded(const std::string& scene, const std::string& why) {
    const std::string text = describeLoadProblem(scene, why);
    if (Instance) {
        Instance->showLoadProblem(text);
    } else if (scene != "UIScene") {  // the menu itself failing has nowhere to return to
        loadProblem = text;
        eng::engine().loadScene("UIScene");
    }
}

void MainMenuManager::showLoadProblem(const std::string& text) {
    // The load is over, so back and the play button must respond again.
    loading_ = false;
    if (loadProblemText) loadProblemText->text = text;
    showSubMenu(SubMenuNames::LOAD_PROBLEM);
}

void MainMenuManager::onFrame() {
    const eng::Input& in = eng::engine().input;
    if (in.keyDown(eng::Key::Escape) || in.padDown(eng::PadButton::B)) handleBackMenu();
}

void MainMenuManager::onApplicationPause(bool paused) {
    eng::logInfo(std::string("OnApplicationPause ") + (paused ? "True" : "False"));
}

// A gap in an authored list ends up here as null and is logged with its list and index.
void MainMenuManager::setObject(eng::SceneObject* o, bool active, const char* list, int index) {
    if (o)
        o->setActive(active);
    else
        eng::logWarning(std::string("MainMenuManager: ") + list + " has no entry " + std::to_string(index));
}

// Swaps the full menu and puts the new one on the stack for handleBackMenu. The old menu is hidden
// before the new one is shown, so asking for the menu already on display leaves it active.
void MainMenuManager::showMenu(MenuNames menuName) {
    const auto at = [&](MenuNames m) {
        const auto i = static_cast<size_t>(m);
        return i < menusList.size() ? menusList[i] : nullptr;
    };
    previousMenuName = currentMenuName;
    setObject(at(currentMenuName), false, "menusList", static_cast<int>(currentMenuName));
    setObject(at(menuName), true, "menusList", static_cast<int>(menuName));
    menusStack.push_back(menuName);
    currentMenuName = menuName;
    focusOn(menuFocus, static_cast<int>(menuName));
}

// A negative index, a list that is too short or an empty entry leaves the focus where it was.
void MainMenuManager::focusOn(const std::vector<eng::Selectable*>& list, int index) {
    if (index >= 0 && index < static_cast<int>(list.size()) && list[static_cast<size_t>(index)])
        eng::ui().setFocus(list[static_cast<size_t>(index)]);
}

// Hides the whole list first, so one sub-menu replaces another. A plain opening also forgets a
// parent left by showSubMenuFrom, and a later close then returns to the menu.
void MainMenuManager::showSubMenu(SubMenuNames menuName) {
    returnToParent_ = false;
    for (eng::SceneObject* o : subMenusList)
        if (o) o->setActive(false);
    isSubMenuVisible = true;
    currentSubMenu = menuName;
    const auto i = static_cast<size_t>(menuName);
    setObject(i < subMenusList.size() ? subMenusList[i] : nullptr, true, "subMenusList", static_cast<int>(menuName));
    focusOn(subMenuFocus, static_cast<int>(menuName));
}

void MainMenuManager::showSubMenuFrom(SubMenuNames menuName, SubMenuNames from) {
    showSubMenu(menuName);
    // Must come after showSubMenu, which clears this flag.
    returnToParent_ = true;
    parent_ = from;
}

// Closes one level. After showSubMenuFrom(B, A), the first close shows A again, and showSubMenu
// clears the parent flag on the way; the second close really closes and lets a waiting message
// through.
void MainMenuManager::CloseSubMenu() {
    if (returnToParent_ && isSubMenuVisible) {
        showSubMenu(parent_);
        return;
    }
    isSubMenuVisible = false;
    const auto i = static_cast<size_t>(currentSubMenu);
    if (i < subMenusList.size() && subMenusList[i]) subMenusList[i]->setActive(false);
    // The focus goes back to the menu first; a waiting message then takes it over if it has a
    // focus entry of its own.
    focusOn(menuFocus, static_cast<int>(currentMenuName));
    if (!pending_.empty()) showNextPending();
}

// The counters do not follow the player data by themselves; code that changes gold, cash or rank
// calls this afterwards.
void MainMenuManager::RefreshData() {
    const PlayerDataSerializeable* p = progress::data();
    if (!p) return;
    if (PlayerGoldText) PlayerGoldText->text = std::to_string(p->PlayerGold);
    if (PlayerCashText) PlayerCashText->text = std::to_string(p->PlayerCash);
    if (PlayerRankText) PlayerRankText->text = std::to_string(p->Rank);
}

void MainMenuManager::BackToStartMenu() { showMenu(MenuNames::MAIN_MENU); }

// Undoes the topmost thing on screen and stops there: an open sub-menu, then the mode menu's lock
// information, then the current full menu. With a single menu left on the stack it asks whether to
// quit.
void MainMenuManager::handleBackMenu() {
    if (loading_) return;  // the next scene is on its way; nothing to go back to
    if (isSubMenuVisible) {
        CloseSubMenu();
        return;
    }
    if (currentMenuName == MenuNames::MODE_SELCT_MENU) {
        const auto i = static_cast<size_t>(currentMenuName);
        ModeSelectionMenu* mode =
            i < menusList.size() && menusList[i] ? menusList[i]->get<ModeSelectionMenu>() : nullptr;
        if (mode && mode->closeLockInfo()) return;
    }
    // From MAIN_MENU, MODE_SELCT_MENU, VEHICLE_MENU, back hides the vehicle menu and shows the
    // mode menu, leaving the first two on the stack.
    if (menusStack.size() >= 2) {
        const MenuNames top = menusStack.back();
        menusStack.pop_back();
        const MenuNames below = menusStack.back();
        // Set directly and not through showMenu, which would push the lower menu a second time.
        currentMenuName = previousMenuName = below;
        const auto at = [&](MenuNames m) {
            const auto i = static_cast<size_t>(m);
            return i < menusList.size() ? menusList[i] : nullptr;
        };
        // The same menu may lie on the stack twice in a row; hiding before showing keeps it
        // visible then.
        setObject(at(top), false, "menusList", static_cast<int>(top));
        setObject(at(below), true, "menusList", static_cast<int>(below));
        focusOn(menuFocus, static_cast<int>(below));
        return;
    }
    if (exitMenuText) {
        // The promise that progress is kept is made only when the store exists and reports that it
        // is saving.
        const PlayerDataController* store = PlayerDataController::Instance;
        exitMenuText->text = store && store->saving()
                                 ? "Do you really want to quit? Your progress is saved."
                                 : "Do you really want to quit? This run could not save your progress.";
    }
    if (exitMenu) exitMenu->setActive(true);
    // The question lies outside the sub-menu list, so it takes the focus itself; CloseExitMenu
    // gives it back.
    if (exitMenuFocus) eng::ui().setFocus(exitMenuFocus);
}

void MainMenuManager::StartMenuDrive() {
    showMenu(MenuNames::MODE_SELCT_MENU);
    sendMenuEvent("MainMenuPlay");
}

void MainMenuManager::openSettings() { showSubMenu(SubMenuNames::SETTING_MENU); }

// Starts the drive: the game mode decides the environment, and the environment the scene. A locked
// vehicle leads to its purchase pop-up instead.
void MainMenuManager::openGameModesMenu() {
    if (loading_) return;  // a second press while the scene loads starts nothing more
    PlayerDataSerializeable* p = progress::data();
    if (!p) return;
    const PlayerCar* car = progress::selectedCar(*p);
    if (!car) return;
    if (car->isLocked) {
        openCarUnlockPopup();
        return;
    }
    const int environment = MConstants::environmentForMode(MConstants::CurrentGameMode);
    p->CurrentEnvironment = environment;
    // The choice is saved before the scene changes.
    progress::save();
    showSubMenu(SubMenuNames::LOADING);
    // Blocks back and further presses until the scene takes over or showLoadProblem clears it.
    loading_ = true;
    eng::engine().loadSceneAsync(MConstants::sceneForEnvironment(environment));
}

void MainMenuManager::openCarUnlockPopup() {
    PlayerDataSerializeable* p = progress::data();
    const PlayerCar* car = p ? progress::selectedCar(*p) : nullptr;
    if (!car) return;
    // Gold equal to the price is enough: 500 gold opens the purchase for a price of 500, while 499
    // leads to the shortage pop-up.
    if (p->PlayerGold >= car->UnlockPrice) {
        showSubMenu(SubMenuNames::CAR_UNLOCK_POPUP);
    } else {
        // Both flags are written, because they are static and may still hold the values of an
        // earlier shortage.
        OutOfCashMenu::isCarBuy = true;
        OutOfCashMenu::isUpgrade = false;
        showSubMenu(SubMenuNames::OUT_OF_CASH);
    }
}

void MainMenuManager::openCarUpGradePopup() {
    PlayerDataSerializeable* p = progress::data();
    const PlayerCar* car = p ? progress::selectedCar(*p) : nullptr;
    if (!car) return;
    if (p->PlayerCash >= car->UpgradePrice) {
        showSubMenu(SubMenuNames::CAR_UPGRADE_POPUP);
    } else {
        // The pop-up tells a cash shortage apart from a gold one by the upgrade flag.
        OutOfCashMenu::isUpgrade = true;
        showSubMenu(SubMenuNames::OUT_OF_CASH);
    }
}

void MainMenuManager::AdGold() {
    showSubMenu(SubMenuNames::FREE_GOLD_POPUP);
    sendMenuEvent("FreeGold", {{"position", "MainMenu"}});
}

void MainMenuManager::WatchAdForGold() {
    AdsManager* ads = AdsManager::instance;
    if (!ads) {
        showSubMenu(SubMenuNames::NO_VIDEO_POPUP);
        return;
    }
    // Clears the ad purposes and sets none, so this request is not taken for a level unlock.
    ads->ResetBols();
    ads->ShowRewardedAdd();
}

void MainMenuManager::RateUs() {
    eng::UrlOpener::open(MConstants::RATE_US);
    sendMenuEvent("Rate Us");
}

void MainMenuManager::MoreGames() {
    showSubMenu(SubMenuNames::MORE_GAMES);
    sendMenuEvent("More Games");
}

void MainMenuManager::YoutubeSub() {
    eng::UrlOpener::open(MConstants::YOUTUBE_URL);
    sendMenuEvent("Youtube");
}

void MainMenuManager::FB() {
    eng::UrlOpener::open(MConstants::FB_URL);
    sendMenuEvent("FB");
}

void MainMenuManager::shareText() {
    const bool copied = eng::ShareSheet::share(subject, body);
    showNotice(copied ? "Link copied - paste it to a friend!" : "Sharing is not available on this device");
}

void MainMenuManager::ShowLeaderBoard() { sendMenuEvent("Leaderboard"); }

void MainMenuManager::quitGame() { eng::Application::quit(); }

// The stack and sub-menu state were not touched by the question, so hiding it and restoring the
// focus is enough.
void MainMenuManager::CloseExitMenu() {
    if (exitMenu) exitMenu->setActive(false);
    focusOn(menuFocus, static_cast<int>(currentMenuName));
}

// Opens levels up to 14 in both series and unlocks the vehicles. The amounts replace the balances
// and are not added to them; environment locks stay as they are.
void MainMenuManager::unlockEverything(int gold, int cash) {
    PlayerDataSerializeable* p = progress::data();
    if (!p) return;
    p->LastUnlockedLevel = 14;
    p->LastUnlockedMountainLevel = 14;
    for (PlayerCar& c : p->CarsList) c.isLocked = false;
    p->PlayerCash = cash;
    p->PlayerGold = gold;
    progress::save();
    RefreshData();
}

void MainMenuManager::UnlockAll() {
    ++unlockCounter;
    // Counting from 0, the first 50 calls only count; the 51st and later ones unlock.
    if (unlockCounter < 51) return;
    unlockEverything(5000000, 5000000);
}

void MainMenuManager::unlockAllLevels() { unlockEverything(50000, 50000); }

void MainMenuManager::ToggleSound(bool isOn) {
    PlayerDataSerializeable* p = progress::data();
    if (!p) return;
    p->isSoundOn = isOn;
    progress::save();
    // The sound manager is told after the switch is stored, so it can pick up the new value.
    if (SCGameManager::Instance) SCGameManager::Instance->OnRefreshAudioSettings();
}

// Tilt and steering wheel exclude each other, so each case writes both flags; 0 turns both off. An
// unknown index keeps the present scheme.
void MainMenuManager::ChangeController(int index) {
    switch (index) {
        case 0:
            eng::ControlScheme::tilt = false;
            eng::ControlScheme::steeringWheel = false;
            break;
        case 1:
            eng::ControlScheme::tilt = true;
            eng::ControlScheme::steeringWheel = false;
            break;
        case 2:
            eng::ControlScheme::tilt = false;
            eng::ControlScheme::steeringWheel = true;
            break;
        default:
            break;
    }
}

void MainMenuManager::refreshPromoData() {}

void MainMenuManager::PromoteGame() {}

void MainMenuManager::showNotice(const std::string& text) {
    if (noticeText) noticeText->text = text;
    if (!notice) return;
    notice->setActive(true);
    // Drops the hide still due from an earlier notice. With a 2 s display, a notice shown 1.5 s
    // after another would otherwise vanish after 0.5 s.
    cancelInvoke("hideNotice");
    invoke("hideNotice", noticeSeconds);
}

void MainMenuManager::hideNotice() {
    if (notice) notice->setActive(false);
}
