#include "platform/analytics/analytics.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>

#include "platform/core/files.h"
#include "platform/core/log.h"

namespace eng {

namespace {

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

// Not the game's seeded random source: drawing from it would change what a seeded run plays.
std::string randomSessionId() {
    std::random_device rd;
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 4; ++i) {
        const uint32_t v = rd();
        for (int b = 0; b < 8; ++b) id.push_back(hex[(v >> (b * 4)) & 0xf]);
    }
    return id;
}

std::filesystem::path rotated(const std::filesystem::path& p, int n) {
    return std::filesystem::path(p.string() + "." + std::to_string(n));
}

}  // namespace

Analytics::Analytics() : session_(randomSessionId()) {}

Analytics::~Analytics() { closeFile(); }

Analytics& analytics() {
    static Analytics a;
    return a;
}

void Analytics::newSession() { session_ = randomSessionId(); }

bool Analytics::openFile(const std::filesystem::path& path) {
    closeFile();
    path_ = path;
    failing_ = false;
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::string why;
    fd_ = openForAppend(path, &why);  // a regular file only: a FIFO there blocked the event writes
    if (fd_ < 0) {
        logWarning("Analytics: cannot open " + path.string() + ": " + why + "; events are kept in memory only");
        return false;
    }
    struct stat st {};
    size_ = ::fstat(fd_, &st) == 0 ? static_cast<std::uintmax_t>(st.st_size) : 0;
    // A crash in the middle of a line leaves it without its line break: end it, so the next
    // event starts on a line of its own and only the torn one is lost.
    char last = '\n';
    if (size_ > 0 && ::pread(fd_, &last, 1, static_cast<off_t>(size_ - 1)) == 1 && last != '\n') writeLine("");
    return true;
}

void Analytics::closeFile() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool Analytics::customEvent(std::string_view name, const AnalyticsParams& params) {
    AnalyticsEvent e{utcNow(), session_, std::string(name), params};
    const std::string line = toEventLine(e);
    recent_.push_back(std::move(e));
    if (recent_.size() > kRecent) recent_.pop_front();
    if (fd_ < 0) return path_.empty();
    if (size_ > 0 && size_ + line.size() + 1 > maxFileBytes) rotate();
    return fd_ >= 0 && writeLine(line);
}

void Analytics::rotate() {
    closeFile();
    std::error_code ec;
    if (keptFiles <= 0) {
        std::filesystem::remove(path_, ec);
    } else {
        for (int i = keptFiles - 1; i >= 1; --i)
            if (std::filesystem::exists(rotated(path_, i), ec))
                std::filesystem::rename(rotated(path_, i), rotated(path_, i + 1), ec);
        std::filesystem::rename(path_, rotated(path_, 1), ec);
    }
    const std::filesystem::path p = path_;
    openFile(p);
}

bool Analytics::writeLine(const std::string& line) {
    std::string bytes = line + "\n";
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (!failing_) logWarning("Analytics: cannot write " + path_.string() + ": " + std::strerror(errno));
            failing_ = true;
            size_ += done;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    size_ += done;
    failing_ = false;
    return true;
}

std::string toEventLine(const AnalyticsEvent& e) {
    nlohmann::ordered_json j;
    j["time"] = e.time;
    j["session"] = e.session;
    j["name"] = e.name;
    j["params"] = nlohmann::ordered_json::object();
    for (const auto& [k, v] : e.params) j["params"][k] = v;
    // Texts that are not valid UTF-8 are written with replacement characters rather than lost.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<AnalyticsEvent> parseEventLine(std::string_view line) {
    const json j = json::parse(line.begin(), line.end(), nullptr, false);
    if (!j.is_object()) return std::nullopt;
    auto text = [&](const char* key) -> const json* {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? &*it : nullptr;
    };
    const json* time = text("time");
    const json* session = text("session");
    const json* name = text("name");
    auto params = j.find("params");
    if (!time || !session || !name || params == j.end() || !params->is_object()) return std::nullopt;
    AnalyticsEvent e{time->get<std::string>(), session->get<std::string>(), name->get<std::string>(), {}};
    for (const auto& [k, v] : params->items()) {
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
