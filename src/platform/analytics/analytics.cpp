/*
 * Takes events on the main thread, writes them to a file on a worker thread and uploads them from
 * there in batches. customEvent() pushes into pending_ under mutex_; run() swaps that list out,
 * appends it to the queue file, then starts or advances at most one upload and sleeps in the HTTP
 * object until wake() or the next due time. Setters store a value under the lock and wake the
 * worker, which copies them at the start of each round. openFile() starts the worker and
 * stopWorker() joins it, after which another file can be opened.
 */
#include "platform/analytics/analytics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <random>

#include "platform/analytics/event_queue.h"
#include "platform/analytics/tracking_batch.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_dispatcher.h"
#include "platform/net/gzip.h"
#include "platform/net/http_post.h"
#include "platform/net/web_address.h"

namespace eng {

namespace {

using Clock = std::chrono::steady_clock;

std::uint64_t trueRandom() {
    std::random_device rd;
    // Each draw fills 32 bits: the first one used is shifted into the upper half, the other fills
    // the lower half.
    return (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
}

// Not the game's seeded random source: drawing from it would change what a seeded run plays.
std::string randomSessionId() {
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 2; ++i) {
        const std::uint64_t v = trueRandom();
        // Takes four bits at a time, lowest first, so a value ending in 0x1a begins the text with
        // "a1". Two values of 16 digits give 32 characters.
        for (int b = 0; b < 16; ++b) id.push_back(hex[(v >> (b * 4)) & 0xf]);
    }
    return id;
}

/// The message id of a line written before lines had one: made from the line's text (two FNV-1a
/// hashes), so a line sent twice carries the same id both times.
std::string idFromText(std::string_view text) {
    auto fnv = [text](std::uint64_t h) {
        // The two calls below differ only in their starting value and give the two 64-bit halves
        // of the id.
        for (const unsigned char c : text) h = (h ^ c) * 1099511628211ULL;
        return h;
    };
    return formatUuid(fnv(14695981039346656037ULL), fnv(0x9e3779b97f4a7c15ULL), 8);
}

/// Worker thread: the log is the main thread's, so lines go there through the dispatcher.
void note(const std::string& line) {
    dispatcher().post([line] { logWarning(line); });
}

/// The install id kept beside the event file: a random UUID made at the first upload.
std::string installId(const std::filesystem::path& file) {
    if (const auto text = readFile(file, 256)) {
        std::string id = text->substr(0, text->find('\n'));
        // 36 is the length of a UUID in text form; a file whose first line has another length is
        // replaced with a new id.
        if (id.size() == 36) return id;
    }
    std::mt19937_64 random(trueRandom());
    std::string id = randomUuid(random);
    std::string why;
    // A failed save is only logged: the new id still serves this run, and a later run makes
    // another.
    if (!writeFileAtomic(file, id + "\n", &why)) note("Analytics: cannot save the install id: " + why);
    return id;
}

// Used both to read the id and to delete it on refusal, so the two cannot drift apart.
std::filesystem::path installIdPath(const std::filesystem::path& eventFile) {
    return eventFile.parent_path() / "install_id";
}

}  // namespace

Analytics::Analytics() : session_(randomSessionId()) {
    dispatcher();  // made first, so it outlives this object's worker at exit
    post_ = std::make_unique<HttpPost>();
}

Analytics::~Analytics() { stopWorker(0.0); }

Analytics& analytics() {
    static Analytics a;
    return a;
}

// Events already queued keep the session they were made with; customEvent() copies the id at the
// call.
void Analytics::newSession() { session_ = randomSessionId(); }

void Analytics::wake() { post_->wake(); }

bool Analytics::openFile(const std::filesystem::path& path) {
    // Joins an earlier worker first, since path_ is read by the worker without a lock.
    closeFile();
    path_ = path;
    {
        std::lock_guard lock(mutex_);
        stats_ = {};
    }
    if (consent() != AnalyticsConsent::Refused) {
        // Opened here only to report a failure to the caller; the worker opens its own queue. With
        // consent refused the file is not touched, but the worker still starts, so that it can
        // open the file if consent changes.
        EventQueue probe;
        std::string why;
        if (!probe.open(path, &why)) {
            logWarning("Analytics: cannot open " + path.string() + ": " + why + "; events are kept in memory only");
            return false;
        }
    }
    hookDispatcher();
    worker_ = std::thread([this] { run(); });
    return true;
}

void Analytics::closeFile() { stopWorker(0.0); }

void Analytics::shutdown(double seconds) { stopWorker(seconds); }

void Analytics::stopWorker(double seconds) {
    if (!worker_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        stopSeconds_ = seconds;
    }
    wake();
    // Joined without the lock, because the worker needs mutex_ to see stop_ and to finish its last
    // round, which still writes pending events.
    worker_.join();
    std::lock_guard lock(mutex_);
    // Resets the shared state so that a worker started by the next openFile() does not stop at
    // once.
    stop_ = uploadNow_ = false;
    pending_.clear();
    writtenUpTo_ = pushed_;
    waiting_ = 0;
}

bool Analytics::customEvent(std::string_view name, const AnalyticsParams& params) {
    // A replay plays a drive again: what it sends was sent when the drive was played.
    if (engine().tape.playing()) return true;
    AnalyticsEvent e{utcNow(), session_, std::string(name), params, {}};
    recent_.push_back(e);
    if (recent_.size() > kRecent) recent_.pop_front();
    // Without a worker the event lives only in recent_. That is success if no file was ever asked
    // for, and false once path_ is set.
    if (!worker_.joinable()) return path_.empty();
    bool first = false;
    {
        std::lock_guard lock(mutex_);
        // The worker takes the whole list at once, so only the event that makes it non-empty has
        // to wake it: three events in a row before it runs cost one wake.
        first = pending_.empty();
        pending_.push_back(std::move(e));
        ++pushed_;
    }
    if (first) wake();
    return true;
}

bool Analytics::setCollector(const std::string& url) {
    std::string accepted;
    bool ok = true;
    if (!url.empty()) {
        const auto a = parseWebAddress(url);
        if (!a) {
            // The address itself stays out of the log: it may carry a key.
            logWarning("Analytics: the collector address is not an http or https address; uploads are off");
            ok = false;
        } else if (a->scheme != "https" && !a->loopback()) {
            logWarning("Analytics: the collector " + a->shown() +
                       " must use https (plain http is taken only for this machine); uploads are off");
            ok = false;
        } else {
            accepted = url;
            logInfo("Analytics: collector " + a->shown());
        }
    }
    {
        std::lock_guard lock(mutex_);
        // Stored for a rejected address too, as an empty text, so a bad address replaces the
        // earlier collector instead of leaving it in use.
        collector_ = accepted;
    }
    wake();
    return ok;
}

void Analytics::setConsent(AnalyticsConsent consent) {
    {
        std::lock_guard lock(mutex_);
        consent_ = consent;
    }
    wake();
}

AnalyticsConsent Analytics::consent() const {
    std::lock_guard lock(mutex_);
    return consent_;
}

void Analytics::configure(const UploadSettings& settings) {
    {
        std::lock_guard lock(mutex_);
        // A new interval takes effect the next time the due time is set; one already running keeps
        // its length.
        settings_ = settings;
    }
    wake();
}

UploadSettings Analytics::settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

void Analytics::uploadNow() {
    {
        std::lock_guard lock(mutex_);
        uploadNow_ = true;
    }
    wake();
}

bool Analytics::waitUntilWritten(double seconds) {
    std::unique_lock lock(mutex_);
    // Fixed at the call, so events pushed while waiting do not prolong the wait.
    const std::uint64_t upTo = pushed_;
    return written_.wait_for(lock, std::chrono::duration<double>(seconds),
                             [&] { return writtenUpTo_ >= upTo || !worker_.joinable(); });
}

UploadStats Analytics::stats() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

// The worker: writes what customEvent() queued, then moves the upload on, then sleeps until
// either has something to do.
void Analytics::run() {
    EventQueue queue;
    queue.warn = note;
    std::string why;
    // Also stands for a queue that was not opened: after a start under refusal, the loop opens the
    // file once consent changes.
    bool erased = consent() == AnalyticsConsent::Refused;
    if (!erased && !queue.open(path_, &why)) note("Analytics: cannot open " + path_.string() + ": " + why);
    std::mt19937_64 random(trueRandom());
    std::string anonymousId, inFlightTo;
    // The batch outlives a round, since its transfer usually spans several and markSent() needs it
    // when the answer comes.
    EventQueue::Batch inFlight;
    std::vector<AnalyticsEvent> events;
    std::vector<std::string> lines;
    int failures = 0;
    bool flushing = false;
    // Events left by an earlier run wait one interval from here, unless a full batch, a flush or a
    // stop sends them sooner.
    Clock::time_point dueAt = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(settings().intervalSeconds));
    Clock::time_point retryAt{};
    std::optional<Clock::time_point> stopAt;
    auto after = [](double seconds) {
        return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    };

    for (;;) {
        UploadSettings s;
        AnalyticsConsent consent;
        std::string collector;
        std::uint64_t upTo = 0;
        {
            std::lock_guard lock(mutex_);
            // events was cleared at the end of the last round, so pending_ becomes empty.
            // Everything below works on copies, which keeps the lock short for the main thread.
            events.swap(pending_);
            upTo = pushed_;
            s = settings_;
            consent = consent_;
            collector = collector_;
            // uploadNow_ is a one-time request; flushing carries it across rounds until the queue
            // is empty or uploading is not possible.
            if (uploadNow_) flushing = true;
            uploadNow_ = false;
            // Set once, so later rounds do not push the deadline back. With 0 seconds the time is
            // up in this same round: events are written but no upload starts.
            if (stop_ && !stopAt) stopAt = after(stopSeconds_);
        }

        // Consent: a refusal deletes what was kept; a later agreement starts a new file.
        if (consent == AnalyticsConsent::Refused) {
            post_->cancel();
            if (!erased) {
                queue.erase();
                std::error_code ec;
                std::filesystem::remove(installIdPath(path_), ec);
                for (int i = 1; i <= 3; ++i) std::filesystem::remove(path_.string() + "." + std::to_string(i), ec);
                // Forgotten in memory as well, so that a later agreement leads to a new install
                // id.
                anonymousId.clear();
                erased = true;
            }
            events.clear();
        } else if (erased) {
            erased = false;
            if (!queue.open(path_, &why)) note("Analytics: cannot open " + path_.string() + ": " + why);
        }

        if (!events.empty() && queue.isOpen()) {
            const bool wasEmpty = queue.unsent() == 0;
            lines.clear();
            for (AnalyticsEvent& e : events) {
                e.id = randomUuid(random);
                lines.push_back(toEventLine(e));
            }
            // The callback turns the number of dropped events into a line of its own: for n = 12
            // an event with count "12", under the session of the newest event in this round.
            const int gone = queue.append(lines, s.maxQueueBytes, !post_->busy(), [&](int n) {
                return toEventLine({utcNow(),
                                    events.back().session,
                                    EventQueue::kDroppedEvent,
                                    {{"count", std::to_string(n)}},
                                    randomUuid(random)});
            });
            // The interval runs from the first waiting event and later ones do not extend it: with
            // 30 s, events written at 0 s and 20 s are both due at 30 s.
            if (wasEmpty) dueAt = after(s.intervalSeconds);
            if (gone > 0) {
                note("Analytics: the event file reached its bound; dropped the " + std::to_string(gone) +
                     " oldest events");
                std::lock_guard lock(mutex_);
                stats_.eventsDropped += static_cast<std::uint64_t>(gone);
            }
        }
        events.clear();
        waiting_ = queue.unsent();
        {
            std::lock_guard lock(mutex_);
            // Marks events as dealt with, including those discarded under refusal, so
            // waitUntilWritten() does not hang on them.
            writtenUpTo_ = upTo;
        }
        written_.notify_all();

        const auto now = Clock::now();
        const bool canUpload = consent == AnalyticsConsent::Granted && !collector.empty() && queue.isOpen();
        const bool timeUp = stopAt && now >= *stopAt;
        // A cancelled batch is not marked as sent, so its lines stay in the queue and can go out
        // later or to the new collector.
        if (post_->busy() && (!canUpload || collector != inFlightTo || timeUp)) post_->cancel();
        if (post_->busy()) {
            if (const auto r = post_->step()) {
                const auto n = static_cast<std::uint64_t>(inFlight.events.size());
                // Sending the same batch again would not help here, as with 400 or 413. 429, 5xx
                // and no answer count as failures and are retried.
                const bool rejected = r->status >= 400 && r->status < 500 && r->status != 429;
                // The file is written outside the lock: customEvent() must never wait for the disk.
                if (r->ok || rejected) queue.markSent(inFlight, s.compactBytes);
                if (r->ok) {
                    if (failures > 0) dispatcher().post([] { logInfo("Analytics: uploads work again"); });
                    failures = 0;
                    retryAt = {};
                    dueAt = after(s.intervalSeconds);
                } else if (rejected) {
                    note("Analytics: the collector refused a batch of " + std::to_string(n) + " events (" + r->error +
                         "); dropped it");
                } else {
                    ++failures;
                    // Doubling from the first back-off up to the cap, then a random part of up to half
                    // taken off, so that many players do not come back to a collector in step.
                    const double full =
                        std::min(s.retryCapSeconds, s.retrySeconds * std::pow(2.0, std::min(failures - 1, 30)));
                    // With the defaults the first failure gives 1 s, the fourth 8 s and the
                    // eleventh 1024 s, cut to 600 s. The factor then turns 8 s into something
                    // between 4 s and 8 s.
                    const double jittered = full * std::uniform_real_distribution<double>(0.5, 1.0)(random);
                    // The longer of the two waits wins, but the collector's wish is capped: with a
                    // 600 s cap, 120 s is honoured and 3600 s becomes 600 s.
                    retryAt = after(std::max(jittered, std::min(r->retryAfterSeconds, s.retryCapSeconds)));
                    // Logged for the first failure in a row only, so a long outage does not fill
                    // the log.
                    if (failures == 1) note("Analytics: upload failed (" + r->error + "); trying again later");
                }
                std::lock_guard lock(mutex_);
                if (r->ok) {
                    ++stats_.batchesSent;
                    stats_.eventsSent += n;
                } else if (rejected) {
                    ++stats_.batchesRejected;
                    stats_.eventsRejected += n;
                } else {
                    ++stats_.failures;
                }
            }
        }

        const bool due =
            flushing || stopAt || queue.unsent() >= static_cast<std::uint64_t>(s.batchEvents) || now >= dueAt;
        // Runs in the same round in which a batch finished, so during a flush or a stop the
        // batches follow each other without a pause. Back-off still holds then.
        if (!post_->busy() && canUpload && !timeUp && queue.unsent() > 0 && now >= retryAt && due) {
            // At least 1, so that a batch size of 0 or less still moves the queue on.
            inFlight = queue.next(static_cast<std::uint64_t>(std::max(1, s.batchEvents)));
            // Such lines must be passed over too, or next() would meet them again each round.
            if (inFlight.events.empty()) {
                queue.markSent(inFlight, s.compactBytes);  // only torn lines
            } else {
                if (anonymousId.empty()) anonymousId = installId(installIdPath(path_));
                post_->start(collector, gzipCompress(trackingBatch(inFlight.events, anonymousId, utcNow())),
                             {"Content-Type: application/json", "Content-Encoding: gzip"}, s.timeoutSeconds);
                // Remembered so that a change of collector during the transfer is noticed above.
                inFlightTo = collector;
                post_->step();
            }
        }
        if (queue.unsent() == 0 || !canUpload) flushing = false;
        waiting_ = queue.unsent();
        // When stopping, the loop ends as soon as no transfer runs: the queue is empty, time is
        // up, uploading is off or a back-off is pending. Quitting does not wait out a back-off.
        if (stopAt && !post_->busy()) break;

        // Nothing is scheduled in this case; a wake() from the main thread ends the sleep early.
        double wait = 3600.0;
        if (post_->busy()) {
            wait = 1.0;  // curl wakes up sooner when the transfer needs it
        } else if (canUpload && queue.unsent() > 0) {
            // The later of back-off and due time decides: with a retry in 8 s and the batch due in
            // 3 s, it sleeps 8 s. A moment already past gives a negative wait, raised to 0 below.
            const auto at =
                std::max(retryAt, flushing || queue.unsent() >= static_cast<std::uint64_t>(s.batchEvents) ? Clock::now()
                                                                                                          : dueAt);
            wait = std::chrono::duration<double>(at - Clock::now()).count();
        }
        if (stopAt) wait = std::min(wait, std::chrono::duration<double>(*stopAt - Clock::now()).count());
        post_->wait(std::max(0.0, wait));
    }
    post_->cancel();
    queue.close();
}

std::string toEventLine(const AnalyticsEvent& e) {
    nlohmann::ordered_json j;
    j["time"] = e.time;
    j["session"] = e.session;
    j["name"] = e.name;
    // Created even without parameters, because parseEventLine() rejects a line that has no params
    // object.
    j["params"] = nlohmann::ordered_json::object();
    for (const auto& [k, v] : e.params) j["params"][k] = v;
    if (!e.id.empty()) j["id"] = e.id;
    // Texts that are not valid UTF-8 are written with replacement characters rather than lost.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<AnalyticsEvent> parseEventLine(std::string_view line) {
    // Parsing without exceptions: a torn line yields a discarded value, which is not an object and
    // so ends in nullopt.
    const json j = json::parse(line.begin(), line.end(), nullptr, false);
    if (!j.is_object()) return std::nullopt;
    // Gives a pointer into j, or null for a missing key or a value that is not a text.
    auto text = [&](const char* key) -> const json* {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? &*it : nullptr;
    };
    const json* time = text("time");
    const json* session = text("session");
    const json* name = text("name");
    const json* id = text("id");
    auto params = j.find("params");
    if (!time || !session || !name || params == j.end() || !params->is_object()) return std::nullopt;
    AnalyticsEvent e{time->get<std::string>(),
                     session->get<std::string>(),
                     name->get<std::string>(),
                     {},
                     id ? id->get<std::string>() : idFromText(line)};
    for (const auto& [k, v] : params->items()) {
        // One parameter of another type rejects the whole line rather than yielding an incomplete
        // event.
        if (!v.is_string()) return std::nullopt;
        e.params[k] = v.get<std::string>();
    }
    return e;
}

std::vector<AnalyticsEvent> readEventFile(const std::filesystem::path& path, int* skipped) {
    std::vector<AnalyticsEvent> out;
    int bad = 0;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines count neither as events nor as skipped.
        if (line.empty()) continue;
        if (auto e = parseEventLine(line))
            out.push_back(std::move(*e));
        else
            ++bad;
    }
    if (skipped) *skipped = bad;
    return out;
}

void Codec<AnalyticsParams>::read(AnalyticsParams& p, const json& j, RefResolver&) {
    if (!j.is_object()) detail::badValue("an object of texts", j);
    // Filled separately and moved into p only at the end, once each value has been accepted. The
    // number 3 becomes "3" and true becomes "true"; null, arrays and objects go to badValue().
    AnalyticsParams out;
    for (const auto& [k, v] : j.items()) {
        if (v.is_string())
            out[k] = v.get<std::string>();
        else if (v.is_number() || v.is_boolean())
            out[k] = v.dump();
        else
            detail::badValue("a text, number or bool", v);
    }
    p = std::move(out);
}

}  // namespace eng
