// The engine log: each line goes to the log file in the data folder and, when it is a warning or
// an error (or every line, verbose), to standard error. A line the player must read too (a file
// of theirs that the game cannot read or write) is also kept until the game shows it.
#pragma once

#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    void write(LogLevel level, std::string_view line);
    /// Writes the line and keeps it for the player, until takeForPlayer().
    void writeForPlayer(LogLevel level, std::string_view line);
    /// The lines kept for the player since the last call, oldest first (each is given once).
    std::vector<std::string> takeForPlayer();
    /// Opens (appending) the log file, which must be a regular file (a link, a FIFO or a device
    /// there is refused with a warning); lines written before are not in it.
    void openFile(const std::filesystem::path& path);
    void closeFile();
    /// Lines kept in memory (newest last), for tests and the console.
    const std::deque<std::string>& recent() const { return recent_; }
    /// Forgets the recent lines and those kept for the player (a fresh test).
    void clearRecent() {
        recent_.clear();
        forPlayer_.clear();
    }
    /// Standard error echo; tests and benchmarks switch it off.
    bool echo = true;
    /// Informational lines are echoed too (they are meant for the log file, e.g. "Path ...").
    bool verbose = false;

private:
    int fd_ = -1;
    std::deque<std::string> recent_;
    std::vector<std::string> forPlayer_;
};

Log& log();
inline void logInfo(std::string_view line) { log().write(LogLevel::Info, line); }
inline void logWarning(std::string_view line) { log().write(LogLevel::Warning, line); }
inline void logError(std::string_view line) { log().write(LogLevel::Error, line); }

/// Text from outside (an address, a server's answer) fit for one log line: control characters
/// and DEL become \xNN and a backslash "\\", so the text can never start a forged line.
std::string printable(std::string_view text);

}  // namespace eng
