#include "platform/analytics/event_queue.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/core/files.h"

namespace eng {

namespace {

std::filesystem::path cursorPath(const std::filesystem::path& file) { return file.string() + ".cursor"; }

std::uint64_t countLines(std::string_view text) {
    return static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
}

/// The id of the last whole line of `text` (which ends with a line break); empty for none.
std::string lastLineId(std::string_view text) {
    if (text.empty() || text.back() != '\n') return {};
    const size_t start = text.find_last_of('\n', text.size() - 2);
    const std::string_view line = text.substr(start == std::string_view::npos ? 0 : start + 1);
    const auto e = parseEventLine(line.substr(0, line.size() - 1));
    return e ? e->id : std::string();
}

}  // namespace

bool EventQueue::open(const std::filesystem::path& file, std::string* error) {
    close();
    path_ = file;
    failing_ = false;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!reopen(error)) return false;
    struct stat st {};
    size_ = ::fstat(fd_, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    // A crash in the middle of a line leaves it without its line break: end it, so the next
    // event starts on a line of its own and only the torn one is lost.
    char last = '\n';
    if (size_ > 0 && ::pread(fd_, &last, 1, static_cast<off_t>(size_ - 1)) == 1 && last != '\n') writeAll("\n");
    loadCursor();
    return true;
}

bool EventQueue::reopen(std::string* error) {
    if (fd_ >= 0) ::close(fd_);
    // A regular file only, never through a link, and a FIFO refused without waiting for a reader.
    fd_ = openForAppend(path_, error);
    return fd_ >= 0;
}

void EventQueue::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = cursor_ = unsent_ = 0;
}

void EventQueue::erase() {
    close();
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    std::filesystem::remove(cursorPath(path_), ec);
    lastSent_.clear();
}

std::string EventQueue::readRange(std::uint64_t from, std::uint64_t to) const {
    std::string out(static_cast<size_t>(to - from), '\0');
    size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(from + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    out.resize(done);
    return out;
}

void EventQueue::loadCursor() {
    cursor_ = 0;
    lastSent_.clear();
    if (const auto text = readFile(cursorPath(path_), 4096)) {
        const json j = json::parse(*text, nullptr, false);
        if (j.is_object() && j.value("offset", json()).is_number_unsigned() && j.value("sent", json()).is_string()) {
            lastSent_ = j["sent"].get<std::string>();
            const std::uint64_t offset = j["offset"].get<std::uint64_t>();
            if (offset == 0 || offset > size_) {
                cursor_ = 0;
            } else if (lastLineId(readRange(offset > (64u << 10) ? offset - (64u << 10) : 0, offset)) == lastSent_) {
                cursor_ = offset;
            } else {
                // The file was rewritten after the cursor was saved: find the line it names.
                const std::string all = readRange(0, size_);
                for (size_t at = 0; at < all.size();) {
                    const size_t end = all.find('\n', at);
                    if (end == std::string::npos) break;
                    const auto e = parseEventLine(std::string_view(all).substr(at, end - at));
                    at = end + 1;
                    if (e && e->id == lastSent_) cursor_ = at;
                }
            }
        }
    }
    unsent_ = countLines(readRange(cursor_, size_));
}

void EventQueue::saveCursor() {
    const std::string text = json{{"offset", cursor_}, {"sent", lastSent_}}.dump();
    std::string why;
    if (!writeFileAtomic(cursorPath(path_), text, &why) && warn)
        warn("Analytics: cannot save the upload cursor: " + why);
}

bool EventQueue::writeAll(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (!failing_ && warn) warn("Analytics: cannot write " + path_.string() + ": " + std::strerror(errno));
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

bool EventQueue::rewrite(const std::string& content, std::uint64_t lines) {
    std::string why;
    if (!writeFileAtomic(path_, content, &why)) {
        if (warn) warn("Analytics: cannot rewrite the event file: " + why);
        return false;
    }
    if (!reopen(&why)) {
        if (warn) warn("Analytics: cannot reopen " + path_.string() + ": " + why);
        return false;
    }
    size_ = content.size();
    cursor_ = 0;
    unsent_ = lines;
    saveCursor();
    return true;
}

int EventQueue::append(const std::vector<std::string>& lines, std::uint64_t maxBytes, bool mayRewrite,
                       const std::function<std::string(int)>& dropped) {
    if (fd_ < 0 || lines.empty()) return 0;
    std::string bytes;
    for (const std::string& l : lines) bytes.append(l).push_back('\n');
    if (!mayRewrite || size_ + bytes.size() <= maxBytes) {
        if (writeAll(bytes)) unsent_ += lines.size();
        return 0;
    }
    // Over the bound: keep the newest unsent lines that fit, dropping the oldest first. A count
    // line dropped passes its count on to the new one, so the counts left always add up.
    std::string all = readRange(cursor_, size_) + bytes;
    std::uint64_t count = countLines(all);
    int gone = 0, carried = 0;
    if (all.size() > maxBytes) {
        const std::uint64_t target = maxBytes / 4 * 3;
        size_t from = 0;
        while (all.size() - from > target && from < all.size()) {
            size_t end = all.find('\n', from);
            if (end == std::string::npos) end = all.size();
            const std::string_view line = std::string_view(all).substr(from, end - from);
            const auto e = line.find(kDroppedEvent) != std::string_view::npos ? parseEventLine(line) : std::nullopt;
            if (e && e->name == kDroppedEvent)
                carried += std::atoi(e->params.count("count") ? e->params.at("count").c_str() : "0");
            else
                ++gone;
            --count;
            from = std::min(all.size(), end + 1);
        }
        all.erase(0, from);
        if (gone + carried > 0 && dropped) {
            all.append(dropped(gone + carried)).push_back('\n');
            ++count;
        }
    }
    if (!rewrite(all, count)) return 0;
    return gone;
}

EventQueue::Batch EventQueue::next(std::uint64_t maxEvents) const {
    Batch b;
    b.end = cursor_;
    std::uint64_t from = cursor_;
    size_t chunk = 64u << 10;
    while (b.lines < maxEvents && from < size_) {
        const std::string text = readRange(from, std::min<std::uint64_t>(size_, from + chunk));
        size_t at = 0;
        while (b.lines < maxEvents) {
            const size_t end = text.find('\n', at);
            if (end == std::string::npos) break;
            if (auto e = parseEventLine(std::string_view(text).substr(at, end - at))) b.events.push_back(std::move(*e));
            ++b.lines;
            at = end + 1;
        }
        if (at == 0) {
            if (from + text.size() >= size_) break;  // no whole line left
            chunk *= 2;                              // a line longer than the chunk
            continue;
        }
        from += at;
        b.end = from;
    }
    return b;
}

void EventQueue::markSent(const Batch& batch, std::uint64_t compactBytes) {
    if (fd_ < 0 || batch.lines == 0) return;
    cursor_ = batch.end;
    unsent_ -= std::min(unsent_, batch.lines);
    if (!batch.events.empty()) lastSent_ = batch.events.back().id;
    if (cursor_ >= size_) {
        // Everything is sent: the file starts again empty (a kill before the cursor is saved
        // finds the named line gone, and so nothing to send).
        if (::ftruncate(fd_, 0) == 0) size_ = cursor_ = 0;
    } else if (cursor_ >= compactBytes) {
        rewrite(readRange(cursor_, size_), unsent_);
        return;
    }
    saveCursor();
}

}  // namespace eng
