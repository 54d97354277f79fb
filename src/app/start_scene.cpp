#include <iostream>

#include "app/session.h"
#include "menu/main_menu_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

bool loadStartScene(const Options& opt, bool menuInstead) {
    eng::Engine& e = eng::engine();
    // A later load that fails returns to the menu, also when the run did not start there.
    MainMenuManager::hearLoadFailures();
    std::string err;
    if (e.loadSceneNow(opt.scene, &err)) {
        eng::logInfo("Loaded scene " + opt.scene);
        return true;
    }
    // In a window the player gets the menu, which names the problem, instead of no picture.
    const bool toMenu = menuInstead && opt.scene != "UIScene";
    std::cerr << "tractor: the scene " << opt.scene << " could not be loaded: " << err
              << (toMenu ? "; the menu opens instead" : "") << "\n";
    if (!toMenu) return false;
    MainMenuManager::loadProblem = MainMenuManager::describeLoadProblem(opt.scene, err);
    if (e.loadSceneNow("UIScene", &err)) return true;
    std::cerr << "tractor: the menu could not be loaded either: " << err << "\n";
    return false;
}
