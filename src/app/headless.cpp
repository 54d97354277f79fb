#include <iostream>

#include "app/session.h"
#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/render/headless_capture.h"
#include "platform/ui/ui_window.h"
#include "replay/replay_commands.h"
#include "state/player_data_controller.h"

namespace {
void printProgress() {
    const PlayerDataController* store = PlayerDataController::Instance;
    if (!store) {
        std::cout << "No progress store in this scene.\n";
        return;
    }
    const PlayerDataSerializeable& p = store->playerData;
    int owned = 0;
    // A car counts as owned when it is not locked: five cars with three locked print as 2/5.
    for (const PlayerCar& c : p.CarsList) owned += c.isLocked ? 0 : 1;
    std::cout << "Save file: " << store->path().string() << "\n"
              << "Progress: gold " << p.PlayerGold << ", cash " << p.PlayerCash << ", rank " << p.Rank << ", xp "
              << p.xpoints << "; level " << p.LastUnlockedLevel << "/15 unlocked (mountain "
              << p.LastUnlockedMountainLevel << "/15); tractors owned " << owned << "/" << p.CarsList.size()
              << ", selected " << p.CurrentSelectedVehicle << "\n";
}
}  // namespace

int runHeadless(const Options& opt, int (*console)(const std::string& file)) {
    eng::Engine& e = eng::engine();
    // A newcomer's first run is the demo: say up front where it keeps the progress it makes.
    if (opt.demo)
        std::cout << "Demo: progress is saved in " << eng::dataDir().string() << " (--data-dir DIR keeps it elsewhere)"
                  << std::endl;
    if (!loadStartScene(opt, false)) return 1;
    std::string err;
    if (console) return console(opt.exec);
    if (!opt.replay.empty()) {
        e.advance(0.5);  // the menu's persistent objects (the progress store, the ads) are up
        return replay::checkRecording(opt.replay, opt.verify, std::cout, std::cerr);
    }
    if (!opt.screenshot.empty()) {
        // Without a window the picture is drawn by the offscreen path, at the console's size.
        for (int i = 0; i < opt.frames; ++i) e.frame(e.fixedFrameTime());
        if (!eng::captureScreen(opt.screenshot, 1280, 720, {eng::attachUI, eng::detachUI}, &err)) {
            std::cerr << "tractor: no screenshot written to " << opt.screenshot << ": " << err << "\n";
            return 2;
        }
        std::cout << "Screenshot written to " << opt.screenshot << "\n";
        return 0;
    }
    e.advance(1.0);
    printProgress();
    if (opt.demo) return runDemo();
    return 0;
}
