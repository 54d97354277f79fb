/*
 * Sends a line to standard error, to the open log file and to a bounded list in memory, each
 * independently of the others. Lines for the player also wait in a list of their own until they
 * are taken.
 */
#include "platform/core/log.h"

#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <utility>

#include "platform/core/files.h"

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
    if (echo && (verbose || level != LogLevel::Info)) std::cerr << prefix << line << '\n';
    if (fd_ >= 0) {
        // One write per line, so a line is never torn by another writer's.
        const std::string text = prefix + std::string(line) + '\n';
        // A write may take only part of the line, so the loop resumes at `done`. An interrupted
        // call is retried; on another error the rest of the line is given up.
        for (size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
    }
    recent_.emplace_back(line);
    if (recent_.size() > kRecentLines) recent_.pop_front();
}

void Log::writeForPlayer(LogLevel level, std::string_view line) {
    write(level, line);
    forPlayer_.emplace_back(line);
}

std::vector<std::string> Log::takeForPlayer() { return std::exchange(forPlayer_, {}); }

std::string printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Without the cast, bytes from 0x80 up could be negative and pass for control characters;
        // this way UTF-8 text goes through unchanged.
        const auto u = static_cast<unsigned char>(ch);
        if (u == '\\') {
            out += "\\\\";
        } else if (u < 0x20 || u == 0x7f) {
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

void Log::openFile(const std::filesystem::path& path) {
    closeFile();
    std::string why;
    fd_ = openForAppend(path, &why);
    if (fd_ < 0) std::cerr << "warning: cannot open the log file " << path.string() << ": " << why << '\n';
}

void Log::closeFile() {
    if (fd_ >= 0) ::close(fd_);
    // Marks the file as closed, so a second call does nothing.
    fd_ = -1;
}

}  // namespace eng
