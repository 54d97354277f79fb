// The console: one command language for scripts (--exec FILE), standard input (--exec -) and the
// in-game console window. Each line is one command:
//
//   load SCENE                      load a scene now
//   step SECONDS                    advance game time at the fixed frame time
//   frames N                        run N frames at the fixed frame time
//   call TARGET OPERATION [ARGS...] call a named operation; ARGS are JSON values or bare words
//   get TARGET FIELD                print a field as JSON on its own line
//   set TARGET FIELD JSON           set a field from JSON
//   press KEY / release KEY         inject a key ("W", "Space", "Escape"...)
//   timescale SCALE                 set the time scale
//   dump [TARGET]                   print the scene tree, or a target's fields, as JSON
//   echo TEXT                       print TEXT
//   quit                            stop reading commands
//
// TARGET is an object path from the scene root ("HUD/Canvas/Clock"), "#Type" for the object that
// carries the single component of that type, or the name of a static-state class ("MConstants").
// FIELD may be a dotted path with indices ("playerData.CarsList[2].UnlockPrice"); on an object
// target its first part is "active", "name", "tag", "layer", "position", "rotation" or a component
// type ("Text.text"). Blank lines and lines starting with '#' are ignored.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace eng {

class Console {
public:
    using Command = std::function<bool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)>;

    Console();
    /// Adds a command (the app adds "autopilot", "screenshot"...). Its function returns false on
    /// error after writing a message to `err`.
    void addCommand(const std::string& name, const std::string& usage, Command fn);
    /// Runs one line; false (message on `err`) on error.
    bool execLine(const std::string& line, std::ostream& out, std::ostream& err);
    /// Runs lines until the stream ends or "quit"; returns the number of failed lines. Errors are
    /// reported as "line N: message".
    int run(std::istream& in, std::ostream& out, std::ostream& err);
    bool quitRequested() const { return quit_; }
    void clearQuit() { quit_ = false; }
    /// Splits a line into words; [..], {..} and "..." stay whole.
    static std::vector<std::string> split(const std::string& line);

private:
    struct Entry {
        std::string usage;
        Command fn;
    };
    std::map<std::string, Entry> commands_;
    bool quit_ = false;
};

Console& console();

}  // namespace eng
