// The console: one command language for scripts (--exec FILE), standard input (--exec -) and the
// in-game console window. Each line is one command and its words; `help` lists every command
// with its usage, and the command table in console.cpp (and the app's, for its own commands) is
// where each is described.
//
// TARGET is an object path from the scene root ("HUD/Canvas/Clock"), "#Type" for the object that
// carries the single component of that type, or the name of a static-state class ("MConstants").
// FIELD may be a dotted path with indices ("playerData.CarsList[2].UnlockPrice"); on an object
// target its first part is "active", "name", "tag", "layer", "position", "rotation" or a component
// type ("Text.text"). Blank lines and lines starting with '#' are ignored.
//
// A `call` or `set` while the engine's input tape records goes onto it, and is done again when it
// plays (a drive scripted from the console replays as it was).
//
// Errors: a command reports a failure by throwing. Console::Usage (wrong words) is answered with
// "usage: " and the command's usage line; any other exception with its message. run() writes
// them as "line N: message" and goes on with the next line.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Engine;
class Component;

class Console {
public:
    /// The words after the command's name.
    using Args = std::vector<std::string>;
    /// Runs a command: prints its results on `out`, throws on failure (see the top of this file).
    using Handler = void (*)(Console& console, const Args& args, std::ostream& out);

    /// One command of a table.
    struct Command {
        std::string_view name;
        std::string_view usage;    ///< the command with its arguments: "load SCENE"
        std::string_view summary;  ///< what it does, for `help`
        Handler run;
    };

    /// Thrown by a command for words it cannot take.
    struct Usage : std::runtime_error {
        Usage() : std::runtime_error("usage") {}
    };

    /// The console of `engine` with the built-in commands.
    explicit Console(Engine& engine);
    Console();  ///< of the global engine

    Engine& engine() const { return *engine_; }
    /// Adds a table of commands (the app adds "autopilot", "screenshot"...); a name already
    /// there is replaced. The table's strings must outlive the console (string literals).
    void addCommands(std::span<const Command> commands);
    /// Runs one line; false (message on `err`) on error.
    bool execLine(const std::string& line, std::ostream& out, std::ostream& err);
    /// Longest line run() reads; a longer one ends the run with an error.
    static constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;
    /// Deepest nesting of a value (JSON arrays and objects) a command takes.
    static constexpr std::size_t kMaxValueDepth = 256;

    /// Runs lines until the stream ends or "quit"; returns the number of failed lines. Errors are
    /// reported as "line N: message".
    int run(std::istream& in, std::ostream& out, std::ostream& err);
    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    void clearQuit() { quit_ = false; }
    /// Every command with its usage and summary, one a line, by name.
    std::string help() const;
    /// Splits a line into words; [..], {..} and "..." stay whole.
    static std::vector<std::string> split(const std::string& line);

private:
    Engine* engine_;
    std::map<std::string, Command, std::less<>> commands_;
    bool quit_ = false;
};

Console& console();

}  // namespace eng
