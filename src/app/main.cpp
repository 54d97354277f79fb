// tractor: the game's one executable. With a display it opens a window and starts at "UIScene";
// headless (--headless, or no display) it runs the same engine at a fixed frame time.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "analytics/usage_data_consent.h"
#include "app/options.h"
#include "app/session.h"
#include "platform/ads/ad_sdk.h"
#include "platform/analytics/analytics.h"
#include "platform/core/console.h"
#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/folder_lock.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/settings.h"
#include "replay/drive_recorder.h"
#include "replay/replay_commands.h"

namespace {

// The authored content: $TRACTOR_CONTENT_DIR; else the installed layout beside the executable
// (TRACTOR_INSTALLED_CONTENT, relative to its folder: ../share/tractor); else a content folder
// beside it; else, in a build tree, the source tree's.
std::filesystem::path contentDir(const char* argv0) {
    if (const char* c = std::getenv("TRACTOR_CONTENT_DIR"); c && *c) return c;
    std::error_code ec;
    const auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    const auto folder = ec ? std::filesystem::path(argv0).parent_path() : exe.parent_path();
    for (const auto& dir : {(folder / TRACTOR_INSTALLED_CONTENT).lexically_normal(), folder / "content"})
        if (std::filesystem::exists(dir / "build.json", ec)) return dir;
    return std::filesystem::path(TRACTOR_SOURCE_DIR) / "content";
}

// Largest console script --exec reads from a file.
constexpr std::size_t kMaxScriptBytes = std::size_t{16} << 20;

int runConsole(const std::string& file) {
    if (file == "-") return eng::console().run(std::cin, std::cout, std::cerr) == 0 ? 0 : 1;
    // A script is a regular file, read whole (bounded), or a pipe, read line by line (each line
    // bounded by the console): never a folder or a device.
    if (eng::fileKind(file) == "a FIFO") {
        std::ifstream in(file);
        if (in) return eng::console().run(in, std::cout, std::cerr) == 0 ? 0 : 1;
    }
    std::string why;
    const auto text = eng::readFile(file, kMaxScriptBytes, &why);
    if (!text) {
        std::cerr << "tractor: cannot run the script " << file << ": " << why << "\n";
        return 2;
    }
    std::istringstream in(*text);
    return eng::console().run(in, std::cout, std::cerr) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (auto code = parseOptions(argc, argv, opt)) return *code;

    eng::log().verbose = opt.verbose;
    eng::Engine& e = eng::engine();
    e.contentDir = contentDir(argv[0]);
    eng::setDataDir(opt.dataDir.empty() ? eng::defaultDataDir() : std::filesystem::path(opt.dataDir));
    // One process per data folder: a second one would race this one's saves and log.
    static eng::FolderLock dataDirLock;
    std::string why;
    const eng::FolderLock::Result lock = dataDirLock.acquire(eng::dataDir(), &why);
    if (lock == eng::FolderLock::Result::Busy) {
        std::cerr << "tractor: " << why << "; close that one first, or give this one another --data-dir\n";
        return 3;
    }
    if (lock == eng::FolderLock::Result::Locked)
        why = ::access(eng::dataDir().c_str(), W_OK) == 0
                  ? ""
                  : "the data folder " + eng::dataDir().string() + " cannot be written: " + std::strerror(errno);
    if (!why.empty()) {
        // A read-only disk, no permission or no folder: the game still plays, on what it can read.
        eng::setDataDirReadOnly(true);
        eng::log().writeForPlayer(eng::LogLevel::Warning, why + "; the game plays, but nothing will be saved");
    } else {
        eng::log().openFile(eng::dataDir() / "tractor.log");
        // Held by this process alone now, so any temporary save file in it is from a killed run.
        if (const int stale = eng::removeStaleTemporaries(eng::dataDir()); stale > 0)
            eng::logInfo("Removed " + std::to_string(stale) + " unfinished temporary file" + (stale == 1 ? "" : "s") +
                         " of an earlier run from the data folder.");
    }
    eng::logInfo("Content: " + e.contentDir.string());
    eng::settings().load();
    // The player's answer first: after a refusal the event file is not even created (nor in a
    // folder that cannot be written, where events stay in memory).
    UsageDataConsent::apply();
    if (why.empty()) eng::analytics().openFile(eng::dataDir() / "analytics.jsonl");
    if (opt.seed) eng::Random::seed(*opt.seed);
    addGameCommands(eng::console());
    replay::addReplayCommands(eng::console());
    // Every drive is recorded (its replay, the ghost of a best run).
    eng::engine().persistentScene().createObject("Replays")->add<replay::DriveRecorder>();

    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") ||
                         (std::getenv("SDL_VIDEODRIVER") && std::string(std::getenv("SDL_VIDEODRIVER")) == "offscreen");
    const int code = !opt.headless && display && opt.exec.empty() && !opt.demo && !opt.verify
                         ? runWindowed(opt)
                         : runHeadless(opt, opt.exec.empty() ? nullptr : runConsole);
    // Quitting takes under a second whatever the network does. The ad network's threads stop
    // first (their transfers cancelled), while everything they post to still exists; what waits
    // to reach the collector gets the rest of the second, and what does not go stays for the
    // next run.
    const auto quitting = std::chrono::steady_clock::now();
    eng::ads::setNetwork(nullptr);
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - quitting).count();
    eng::analytics().shutdown(std::max(0.1, 0.9 - spent));
    return code;
}
