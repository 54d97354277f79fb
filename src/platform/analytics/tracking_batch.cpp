/*
 * Builds the JSON text of one upload and supplies the ids and times that go with it.
 * trackingBatch() turns each event into a record of its own and adds the shared context, which is
 * built on first use and then reused. randomUuid() only draws the bits; formatUuid() sets the
 * fixed ones and lays out the text.
 */
#include "platform/analytics/tracking_batch.h"

#include <sys/utsname.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/os/app_version.h"

namespace eng {

const json& trackingContext() {
    static const json context = [] {
        utsname u{};
        ::uname(&u);
        return json{{"app", {{"name", "Tractor Cargo"}, {"version", applicationVersion()}}},
                    {"os", {{"name", u.sysname}, {"version", u.release}}},
                    {"device", {{"type", "desktop"}}},
                    {"library", {{"name", "tractor-analytics"}, {"version", applicationVersion()}}}};
    }();
    return context;
}

std::string trackingBatch(const std::vector<AnalyticsEvent>& events, const std::string& anonymousId,
                          const std::string& sentAt) {
    nlohmann::ordered_json batch = nlohmann::ordered_json::array();
    for (const AnalyticsEvent& e : events) {
        nlohmann::ordered_json track;
        track["type"] = "track";
        track["event"] = e.name;
        track["properties"] = nlohmann::ordered_json::object();
        for (const auto& [k, v] : e.params) track["properties"][k] = v;
        track["timestamp"] = e.time;
        track["messageId"] = e.id;
        track["anonymousId"] = anonymousId;
        track["context"] = trackingContext();
        // The line above copied the shared context into this record, so the session id lands in
        // the copy and never leaks into other events.
        track["context"]["sessionId"] = e.session;
        batch.push_back(std::move(track));
    }
    nlohmann::ordered_json body;
    body["batch"] = std::move(batch);
    body["sentAt"] = sentAt;
    // Invalid UTF-8 in an event is replaced instead of making dump() throw, so one bad string
    // cannot lose the whole batch.
    return body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string randomUuid(std::mt19937_64& random) {
    // Drawn in its own statement because the evaluation order of arguments is unspecified; the
    // same seed thus gives the same id everywhere.
    const std::uint64_t hi = random();
    return formatUuid(hi, random(), 4);
}

std::string formatUuid(std::uint64_t hi, std::uint64_t lo, int version) {
    // The version takes bits 12 to 15: with version 4, low bits 0xabcd become 0x4bcd.
    hi = (hi & ~std::uint64_t{0xf000}) | (static_cast<std::uint64_t>(version & 0xf) << 12);
    // The top two bits become 10, so the fourth group starts with 8, 9, a or b.
    lo = (lo & ~(std::uint64_t{0xc} << 60)) | (std::uint64_t{0x8} << 60);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                  static_cast<unsigned>((hi >> 16) & 0xffff), static_cast<unsigned>(hi & 0xffff),
                  static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xffffffffffffULL));
    return buf;
}

std::string utcNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return buf;
}

}  // namespace eng
