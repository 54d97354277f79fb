// Analytics: the engine's custom events. An event is a name and a map of text parameters; the
// game sends one for every usage event worth counting (menu choices, levels started and ended,
// ads shown). There is no network: every event is
//   - appended as one JSON object per line to the event file in the data folder,
//       {"time":"2024-05-01T12:34:56.789Z","session":"9f2c...","name":"level_start","params":{"level_index":"3"}}
//     each line in one write, so a crash loses at most the line being written (a torn last line
//     is skipped when the file is read, and the next line starts on a fresh one); the file is
//     rotated to "<file>.1" ... "<file>.N" when a line would take it past its size limit;
//   - kept in memory (recent(), newest last), which the tests and the console read.
// Sending never fails visibly: a file that cannot be written is logged once per failing run
// and the events stay in memory.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/reflect.h"

namespace eng {

/// Parameters of an event: text keys to text values (numbers as decimal texts).
using AnalyticsParams = std::map<std::string, std::string>;

struct AnalyticsEvent {
    std::string time;     ///< wall-clock time of sending, UTC, ISO 8601 with milliseconds
    std::string session;  ///< id of the process that sent it
    std::string name;
    AnalyticsParams params;
};

class Analytics {
public:
    Analytics();
    ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    /// Sends a custom event; true when it reached the event file (or no file is open).
    bool customEvent(std::string_view name, const AnalyticsParams& params = {});

    /// Opens the event file for appending (creating it and its folder); false, logged, when it
    /// cannot be opened: events are then kept in memory only.
    bool openFile(const std::filesystem::path& path);
    void closeFile();
    const std::filesystem::path& filePath() const { return path_; }
    /// Size at which the file is rotated, bytes.
    std::uintmax_t maxFileBytes = 1u << 20;
    /// Rotated files kept beside the current one ("<file>.1" is the newest).
    int keptFiles = 3;

    /// Random id of this run, written with every event.
    const std::string& sessionId() const { return session_; }
    /// Starts a new session id (a test that plays several runs in one process).
    void newSession();

    /// Events sent in this process, newest last (at most kRecent).
    const std::deque<AnalyticsEvent>& recent() const { return recent_; }
    void clearRecent() { recent_.clear(); }
    static constexpr size_t kRecent = 2000;

private:
    bool writeLine(const std::string& line);
    void rotate();

    std::filesystem::path path_;
    int fd_ = -1;
    std::uintmax_t size_ = 0;
    bool failing_ = false;
    std::string session_;
    std::deque<AnalyticsEvent> recent_;
};

Analytics& analytics();

/// The event as one line of the event file (no line break).
std::string toEventLine(const AnalyticsEvent& event);
/// A line of the event file back into an event; nullopt for a line that is not one.
std::optional<AnalyticsEvent> parseEventLine(std::string_view line);
/// Every readable event of an event file in order; `skipped` counts lines that were not events
/// (a line torn by a crash). An absent file gives no events.
std::vector<AnalyticsEvent> readEventFile(const std::filesystem::path& path, int* skipped = nullptr);

/// Parameter maps in reflection tables and console calls: a JSON object of texts (numbers and
/// bools are taken as their text).
template <>
struct Codec<AnalyticsParams> {
    static json write(const AnalyticsParams& p) { return json(p); }
    static void read(AnalyticsParams& p, const json& j, RefResolver&);
    static void copy(AnalyticsParams& d, const AnalyticsParams& s, const CloneMap&) { d = s; }
};

}  // namespace eng
