#include <iostream>

#include "app/session.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

int runHeadless(const Options& opt, int (*console)(const std::string& file)) {
    eng::Engine& e = eng::engine();
    std::string err;
    if (!e.loadSceneNow(opt.scene, &err)) {
        std::cerr << "tractor: " << err << "\n";
        return 1;
    }
    eng::logInfo("Loaded scene " + opt.scene);
    if (console) return console(opt.exec);
    e.advance(1.0);
    return 0;
}
