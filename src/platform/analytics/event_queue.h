// EventQueue: the event file as a queue on disk, used by the analytics worker thread alone.
//
// The file holds one event per line, oldest first. Its upload cursor, saved atomically beside it
// in "<file>.cursor" after every batch the collector took, is the byte offset up to which the
// lines were sent and the id of the last one sent:
//     {"offset":18234,"sent":"5b1f...-...."}
// Lines are only ever appended at the end or taken away at the front, so the file always holds
// a run of consecutive events: when the cursor's offset no longer ends on the line it names (a
// kill between rewriting the file and saving the cursor), the named line is looked for, and when
// it is gone, every line in the file is one not yet sent. A batch sent but not yet marked when
// the process dies is sent again; the collector drops the copy by its message id.
//
// Sent lines are cut away once the whole file is sent (the file is truncated) or once they pass
// a size (UploadSettings::compactBytes; the rest is rewritten atomically). The file never passes its bound by more
// than what arrives during one upload: the oldest unsent lines are dropped first, down to three
// quarters of it, and a line saying how many were dropped is appended.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/analytics/analytics.h"

namespace eng {

class EventQueue {
public:
    /// The name of the line that tells how many events the bound dropped.
    static constexpr const char* kDroppedEvent = "analytics_dropped";

    /// Warnings for the log (called on the worker thread).
    std::function<void(const std::string&)> warn;

    /// Opens (creating it and its folder) the file, which must be a regular file (never
    /// followed through a link, and a FIFO never waited on), and reads its cursor.
    bool open(const std::filesystem::path& file, std::string* error = nullptr);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    /// Deletes the file and its cursor (closing it).
    void erase();

    /// Appends the lines (without line breaks) in one write. Past `maxBytes`, and when
    /// `mayRewrite`, the sent lines and then the oldest unsent ones go first, and `dropped(n)`
    /// gives the line that tells of the n dropped (theirs and those of count lines dropped);
    /// returns how many events were dropped, count lines not included.
    int append(const std::vector<std::string>& lines, std::uint64_t maxBytes, bool mayRewrite,
               const std::function<std::string(int)>& dropped);

    /// Lines after the cursor.
    std::uint64_t unsent() const { return unsent_; }
    std::uint64_t bytes() const { return size_; }

    struct Batch {
        std::vector<AnalyticsEvent> events;  ///< the readable lines (a torn line is skipped)
        std::uint64_t lines = 0;             ///< lines taken, torn ones included
        std::uint64_t end = 0;               ///< offset after the last line taken
    };
    /// The next lines after the cursor, at most `maxEvents`.
    Batch next(std::uint64_t maxEvents) const;
    /// Moves the cursor past `batch` and saves it; cuts sent lines away once the whole file is
    /// sent or they pass `compactBytes`.
    void markSent(const Batch& batch, std::uint64_t compactBytes);

private:
    bool reopen(std::string* error = nullptr);
    std::string readRange(std::uint64_t from, std::uint64_t to) const;
    void loadCursor();
    void saveCursor();
    bool rewrite(const std::string& content, std::uint64_t lines);
    bool writeAll(const std::string& bytes);

    std::filesystem::path path_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::uint64_t cursor_ = 0;
    std::uint64_t unsent_ = 0;
    std::string lastSent_;
    bool failing_ = false;
};

}  // namespace eng
