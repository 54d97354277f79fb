// Analytics: the engine's custom events, kept on disk and, where the studio has set a collector
// and the player has agreed, sent to it.
//
// An event is a name and a map of text parameters. customEvent() only builds it and pushes it
// onto a queue in memory (and the recent list that tests and the console read); the main thread
// never waits for the disk or the network. One worker thread does the rest:
//   - it appends each event as one JSON object per line to the event file in the data folder,
//       {"time":"2024-05-01T12:34:56.789Z","session":"9f2c...","name":"level_start","params":{"level_index":"3"},"id":"0b7e...-..."}
//     ("id" is the message id: a random UUID); the file is the upload queue (event_queue.h: the
//     cursor, the 5 MiB bound, how a kill is survived);
//   - with a collector and the player's consent, it sends the lines after the cursor in batches
//     of up to 50 (when 50 are waiting, 30 s after the oldest waiting one, at uploadNow() (the
//     application paused) and at shutdown()) as gzip-compressed JSON in the tracking batch
//     shape collectors accept (tracking_batch.h). A 2xx answer moves the cursor past the batch;
//     429, 5xx, no answer, a time-out and a refused connection retry the same batch after a
//     back-off that doubles from 1 s up to 10 min, jittered; any other 4xx drops the batch with
//     one log line.
//
// A replay (the engine's input tape playing) sends nothing: its events were sent in the drive.
//
// Consent: until the player agrees, events stay in the file; a refusal stops uploading and
// deletes the file, its cursor and the install id, and later events are kept in memory only.
//
// Transport: the collector must be an https address; plain http is taken only for this machine
// (127.0.0.0/8, ::1, localhost), which tests and a studio's local collector use. A user name and
// password in the address are sent as HTTP basic authentication; the log names the collector
// only as scheme, host, port and path, never its credentials or query.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/reflect.h"

namespace eng {

class HttpPost;

/// Parameters of an event: text keys to text values (numbers as decimal texts).
using AnalyticsParams = std::map<std::string, std::string>;

struct AnalyticsEvent {
    std::string time;     ///< wall-clock time of sending, UTC, ISO 8601 with milliseconds
    std::string session;  ///< id of the process that sent it
    std::string name;
    AnalyticsParams params;
    std::string id;  ///< message id (a UUID), given when the event is written
};

enum class AnalyticsConsent { Unknown, Granted, Refused };

struct UploadSettings {
    /// Most events in one batch; a batch goes as soon as this many wait.
    int batchEvents = 50;
    /// A waiting event goes at the latest this long after it was written.
    double intervalSeconds = 30.0;
    /// First back-off after a failed batch; it doubles up to retryCapSeconds.
    double retrySeconds = 1.0;
    double retryCapSeconds = 600.0;
    /// Whole request, connection included.
    double timeoutSeconds = 15.0;
    /// Bound of the event file.
    std::uint64_t maxQueueBytes = std::uint64_t{5} << 20;
    /// Sent lines at the front of the file are cut away once they pass this size.
    std::uint64_t compactBytes = std::uint64_t{256} << 10;
};

struct UploadStats {
    std::uint64_t batchesSent = 0, eventsSent = 0;          ///< answered with a 2xx
    std::uint64_t batchesRejected = 0, eventsRejected = 0;  ///< dropped on a 4xx
    std::uint64_t failures = 0;                             ///< batches to send again
    std::uint64_t eventsDropped = 0;                        ///< the oldest, at the file's bound
};

class Analytics {
public:
    Analytics();
    ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    /// Sends a custom event: false only when an event file was asked for and could not be
    /// opened (the event is then kept in memory only).
    bool customEvent(std::string_view name, const AnalyticsParams& params = {});

    /// Opens the event file for appending (creating it and its folder) and starts the worker;
    /// false, logged, when it cannot be opened (nor while consent is refused): events are then
    /// kept in memory only.
    bool openFile(const std::filesystem::path& path);
    /// Writes the events still in memory to the file, stops the worker without uploading and
    /// closes the file.
    void closeFile();
    const std::filesystem::path& filePath() const { return path_; }

    /// The collector's address; empty for none (the file only). False, logged, for an address
    /// that is not https (or http to this machine): uploads are then off.
    bool setCollector(const std::string& url);
    void setConsent(AnalyticsConsent consent);
    AnalyticsConsent consent() const;
    void configure(const UploadSettings& settings);
    UploadSettings settings() const;
    /// Sends what waits now instead of at the next due time (the application is paused).
    void uploadNow();
    /// Quitting: sends what waits for at most `seconds`, then stops the worker, leaving the
    /// rest in the file for the next run.
    void shutdown(double seconds = 1.0);
    /// Waits until every event sent before the call is in the file; false after `seconds`.
    bool waitUntilWritten(double seconds = 5.0);
    /// Counts since the file was opened.
    UploadStats stats() const;
    /// Events in the file not yet taken by the collector.
    std::uint64_t waitingEvents() const { return waiting_; }

    /// Random id of this run, written with every event.
    const std::string& sessionId() const { return session_; }
    /// Starts a new session id (a test that plays several runs in one process).
    void newSession();

    /// Events sent in this process, newest last (at most kRecent).
    const std::deque<AnalyticsEvent>& recent() const { return recent_; }
    void clearRecent() { recent_.clear(); }
    static constexpr size_t kRecent = 2000;

private:
    void stopWorker(double seconds);
    void run();
    void wake();

    // Main thread.
    std::filesystem::path path_;
    std::string session_;
    std::deque<AnalyticsEvent> recent_;
    std::unique_ptr<HttpPost> post_;
    std::thread worker_;

    // Shared with the worker, under mutex_.
    mutable std::mutex mutex_;
    std::condition_variable written_;
    std::vector<AnalyticsEvent> pending_;
    std::uint64_t pushed_ = 0, writtenUpTo_ = 0;
    bool stop_ = false, uploadNow_ = false;
    double stopSeconds_ = 0;
    AnalyticsConsent consent_ = AnalyticsConsent::Unknown;
    std::string collector_;
    UploadSettings settings_;
    UploadStats stats_;
    std::atomic<std::uint64_t> waiting_{0};
};

Analytics& analytics();

/// The event as one line of the event file (no line break).
std::string toEventLine(const AnalyticsEvent& event);
/// A line of the event file back into an event; nullopt for a line that is not one. A line of
/// an older build has no id: it gets one made from its text, the same every time it is read.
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
