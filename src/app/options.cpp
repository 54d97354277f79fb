/*
 * Fills Options straight from the command line through CLI11, then refuses combinations that the
 * option declarations cannot express. An option that is not given keeps its default from the
 * struct. Every refusal prints one message and returns 2, so the caller can pass the result on as
 * the exit code; an empty result means the run goes on.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <iostream>

#include "platform/os/app_version.h"

std::optional<int> parseOptions(int argc, char** argv, Options& o) {
    CLI::App app{"Tractor: drive a tractor and its trolley of crates to the delivery point.", "tractor"};
    app.add_flag("--headless", o.headless, "Run without a window, GL or audio device, as fast as the CPU allows");
    app.add_option("--data-dir", o.dataDir, "Folder for the save file, settings and log (also $TRACTOR_DATA_DIR)");
    // Read as text so that the strict check after parsing decides what counts as a number; left
    // empty, o.seed stays unset.
    std::string seed;
    app.add_option("--seed", seed, "Seed of the random source (0 to 18446744073709551615), so a run can be repeated");
    app.add_option("--exec", o.exec, "Run console commands from FILE, or from standard input with -");
    app.add_option("--scene", o.scene, "Scene to start in (default UIScene)");
    app.add_flag("--demo", o.demo, "Headless demo: drive level 1 with the autopilot and print the outcome");
    app.add_option("--frames", o.frames, "Frames to run before --screenshot (default 60)")
        ->check(CLI::Range(1, 100000));
    app.add_option("--screenshot", o.screenshot, "Write a PNG of the screen after --frames frames and exit");
    app.add_option("--replay", o.replay,
                   "With --headless: play the recorded drive in FILE and print its outcome, time, crates and "
                   "the hash of the final poses");
    app.add_flag("--verify", o.verify, "With --replay: exit 1 when the replay does not do what the recording did");
    app.add_flag("--gles", o.gles, "Use an OpenGL ES 3.0 context (as phones do)");
    app.add_flag("--verbose", o.verbose, "Also print the log's informational lines (they always go to the log file)");
    app.set_version_flag("--version", "tractor " + eng::applicationVersionText(),
                         "Print the version and the commit it was built from");
    try {
        // Help and version requests arrive as exceptions derived from ParseError, so their
        // handlers must stand before the general one, or --help would end as an error with code 2.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForVersion& e) {
        std::cout << e.what() << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "tractor: " << e.what() << "\nRun 'tractor --help' for the options.\n";
        return 2;
    }
    if (!seed.empty()) {
        // Digits only: a sign or a number out of range would silently become another seed.
        uint64_t value = 0;
        const auto [end, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), value);
        // Both tests are needed: 18446744073709551616 sets ec, while "12x" parses as 12 without an
        // error and shows only in end stopping at the x.
        if (ec != std::errc() || end != seed.data() + seed.size()) {
            std::cerr << "tractor: --seed takes a whole number from 0 to 18446744073709551615, got '" << seed << "'\n";
            return 2;
        }
        o.seed = value;
    }
    // runHeadless() returns from the script before it reaches the screenshot, and from the
    // screenshot before it reaches the demo, so one of the two would be dropped silently.
    if (!o.screenshot.empty() && (!o.exec.empty() || o.demo)) {
        std::cerr << "tractor: --screenshot runs on its own, not with --exec or --demo (a script takes one with "
                     "'screenshot PATH')\n";
        return 2;
    }
    if (o.verify && o.replay.empty()) {
        std::cerr << "tractor: --verify goes with --replay FILE\n";
        return 2;
    }
    if (!o.replay.empty() && (!o.exec.empty() || o.demo)) {
        std::cerr << "tractor: --replay plays a recording on its own, without --exec or --demo\n";
        return 2;
    }
    // Only a bare name passes: "a/b" and "../UIScene" are refused, so the value cannot be used as
    // a path.
    if (o.scene.empty() || o.scene.find('/') != std::string::npos || o.scene.find("..") != std::string::npos) {
        std::cerr << "tractor: --scene takes a scene name such as UIScene\n";
        return 2;
    }
    return std::nullopt;
}
