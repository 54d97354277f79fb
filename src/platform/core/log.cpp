/*
 * Sends each line to standard error, the open file and a bounded in-memory list, all through one
 * shared Log created on first use.
 */
#include "platform/core/log.h"

#include <iostream>

namespace eng {

namespace {
constexpr size_t kRecentLines = 2000;
}

Log& log() {
    static Log l;
    return l;
}

void Log::write(LogLevel level, std::string_view line) {
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    if (echo) std::cerr << prefix << line << '\n';
    // Flushed per line so that the file is current even if the program then crashes.
    if (file_.is_open()) file_ << prefix << line << '\n' << std::flush;
    // Kept without the level prefix; past 2000 lines the oldest is dropped.
    recent_.emplace_back(line);
    if (recent_.size() > kRecentLines) recent_.pop_front();
}

void Log::openFile(const std::filesystem::path& path) {
    closeFile();
    file_.open(path, std::ios::app);
    if (!file_.is_open()) std::cerr << "warning: cannot open the log file " << path.string() << '\n';
}

void Log::closeFile() {
    if (file_.is_open()) file_.close();
}

}  // namespace eng
