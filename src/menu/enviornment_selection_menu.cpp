#include "menu/enviornment_selection_menu.h"

#include <string>

#include "menu/main_menu_manager.h"
#include "menu/menu_event.h"
#include "menu/out_of_cash_menu.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "state/balance.h"
#include "state/m_constants.h"
#include "state/progress_records.h"

void EnviornmentSelectionMenu::reflect(eng::Reflect<EnviornmentSelectionMenu>& r) {
    r.field("menuManger", &EnviornmentSelectionMenu::menuManger);
    r.op("SelectEnviornMent", &EnviornmentSelectionMenu::SelectEnviornMent)
        .op("UnlockEnviornment", &EnviornmentSelectionMenu::UnlockEnviornment);
}
TRACTOR_REGISTER(EnviornmentSelectionMenu);

void EnviornmentSelectionMenu::SelectEnviornMent(int id) {
    PlayerDataSerializeable* p = progress::data();
    if (!p) return;
    MainMenuManager* menu = menuManger ? menuManger : MainMenuManager::Instance;
    using Sub = MainMenuManager::SubMenuNames;
    // A locked tractor is not driven for free: the same offer as the garage's PLAY.
    if (const PlayerCar* car = progress::selectedCar(*p); car && car->isLocked) {
        if (menu) menu->openCarUnlockPopup();
        return;
    }
    p->CurrentEnvironment = id;
    // A record whose ID does not match its place counts as unlocked; a missing one (a short list
    // in a damaged save) too, with a log line.
    const bool known = !MConstants::sceneForEnvironment(id).empty();
    const PlayerEnvironment* env = known ? progress::environment(*p, id) : nullptr;
    if (env && env->ID == id && env->isLocked) {
        if (p->PlayerGold >= env->UnlockPrice) {
            if (menu) menu->showSubMenu(Sub::ENV_UNLOCK_POPUP);
        } else {
            OutOfCashMenu::isCarBuy = false;
            OutOfCashMenu::isUpgrade = false;
            if (menu) menu->showSubMenu(Sub::OUT_OF_CASH);
        }
        return;
    }
    const std::string scene = MConstants::sceneForEnvironment(id);
    if (scene.empty()) {
        eng::logWarning("There is no environment " + std::to_string(id));
        return;
    }
    eng::engine().loadScene(scene);
    if (menu) menu->showSubMenu(Sub::LOADING);
    sendMenuEvent("SelectEnviroment", {{"Enviroment", std::to_string(id)}});
}

void EnviornmentSelectionMenu::UnlockEnviornment() {
    PlayerDataSerializeable* p = progress::data();
    if (!p) return;
    MainMenuManager* menu = menuManger ? menuManger : MainMenuManager::Instance;
    const int n = p->CurrentEnvironment;
    PlayerEnvironment* env = progress::environment(*p, n);
    // The pop-up may be stale: pay only for a locked environment the gold still covers.
    if (!env || !env->isLocked || p->PlayerGold < env->UnlockPrice) {
        if (menu) menu->CloseSubMenu();
        return;
    }
    progress::debit(p->PlayerGold, env->UnlockPrice);
    env->isLocked = false;
    progress::save();
    if (menu) {
        menu->CloseSubMenu();
        menu->RefreshData();
    }
    SelectEnviornMent(n);
    sendMenuEvent("UnlockEnviroment", {{"Enviroment", std::to_string(n)}});
}
