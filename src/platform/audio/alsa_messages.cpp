/*
 * Collects alsa-lib's error messages from whichever thread raises them and hands them to the log
 * later. keep() formats each message and stores it under the mutex; logAlsaMessages() takes the
 * whole store at once and writes it out.
 */
#include "platform/audio/alsa_messages.h"

#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace eng {

namespace {

/// Messages kept between two logAlsaMessages() calls; a flood beyond it is only counted.
constexpr std::size_t kMaxKept = 200;

std::mutex mutex;
std::vector<std::string> kept;  // guarded by mutex
std::size_t dropped = 0;        // guarded by mutex

void keep(const char* file, int line, const char* /*function*/, int err, const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    // Longer messages are cut to 511 characters.
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    std::string message = std::string("ALSA: ") + text;
    if (err) message += std::string(": ") + snd_strerror(err);
    message += " (" + std::string(file ? file : "?") + ":" + std::to_string(line) + ")";
    std::lock_guard lock(mutex);
    if (kept.size() < kMaxKept)
        kept.push_back(std::move(message));
    else
        ++dropped;
}

}  // namespace

void routeAlsaMessagesToLog() { snd_lib_error_set_handler(keep); }

void logAlsaMessages() {
    std::vector<std::string> lines;
    std::size_t lost = 0;
    {
        std::lock_guard lock(mutex);
        // An empty store also means nothing was dropped, since the count grows only while the
        // store is full.
        if (kept.empty()) return;
        // Swapping keeps the lock short: the log is written after it is released, so a thread in
        // keep() never waits for that.
        lines.swap(kept);
        lost = dropped;
        dropped = 0;
    }
    for (const std::string& l : lines) logInfo(l);
    if (lost > 0) logInfo("ALSA: " + std::to_string(lost) + " more messages");
}

}  // namespace eng
