// The game's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct Options {
    bool headless = false;
    bool demo = false;
    bool gles = false;
    bool verbose = false;  ///< the log's informational lines on the terminal too
    std::string dataDir;   ///< empty: $TRACTOR_DATA_DIR or the platform default
    std::string exec;      ///< console script, "-" for standard input
    std::string scene = "UIScene";
    std::string screenshot;  ///< write a PNG after `frames` frames and exit
    int frames = 60;
    std::string replay;   ///< recording to play headless (--replay)
    bool verify = false;  ///< and check that it does what it recorded
    std::optional<uint64_t> seed;
};

/// Parses the command line. Returns an exit code when the program should stop at once (0 after
/// --help or --version, 2 for a bad argument, with a message on standard error).
std::optional<int> parseOptions(int argc, char** argv, Options& out);
