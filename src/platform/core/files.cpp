#include "platform/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <system_error>

namespace eng {

namespace {

constexpr char kTemporaryMark[] = ".tmp-";

/// `name` ends in the mark of writeFileAtomic()'s temporary files: ".tmp-<pid>-<n>".
bool isTemporaryName(std::string_view name) {
    // The last mark counts, so an earlier one in the name does no harm. For "save.tmp-812-3" the
    // tail is "812-3", split at its first dash into "812" and "3", both digits; "save.tmp-812-3-4"
    // leaves "3-4" and is refused. A name that starts with the mark has no target name before it
    // and is refused too.
    const size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string_view::npos || mark == 0) return false;
    const std::string_view tail = name.substr(mark + sizeof kTemporaryMark - 1);
    const size_t dash = tail.find('-');
    auto digits = [](std::string_view d) {
        return !d.empty() && std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return dash != std::string_view::npos && digits(tail.substr(0, dash)) && digits(tail.substr(dash + 1));
}

}  // namespace

std::optional<std::string> readFile(const std::filesystem::path& path, std::size_t maxBytes, std::string* error,
                                    int* systemError) {
    if (systemError) *systemError = 0;
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    auto failWith = [&](int e) {
        if (systemError) *systemError = e;
        return fail(std::strerror(e));
    };
    // Non-blocking, so that opening a FIFO does not wait for a writer; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return failWith(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        return failWith(e);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("it is not a regular file (it is " + fileKind(path) + ")");
    }
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return fail("it is larger than " + std::to_string(maxBytes) + " bytes");
    }
    // One byte past the size: a file that has not grown since fstat reaches its end without the
    // buffer doubling (a copy and a fill of the whole file).
    std::string out;
    out.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t done = 0;
    for (;;) {
        if (done == out.size()) {
            if (out.size() > maxBytes) break;  // grew past the limit while being read
            out.resize(std::min(maxBytes + 1, std::max<std::size_t>(out.size() * 2, 4096)));
        }
        const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd);
            return failWith(e);
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (done > maxBytes) return fail("it is larger than " + std::to_string(maxBytes) + " bytes");
    out.resize(done);
    return out;
}

std::string kindOf(unsigned mode) {
    if (S_ISREG(mode)) return "a regular file";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a regular file";
}

std::string fileKind(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) != 0 ? "missing" : kindOf(st.st_mode);
}

bool isInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    const std::filesystem::path f = std::filesystem::weakly_canonical(std::filesystem::absolute(folder, ec), ec);
    if (ec) return false;
    auto pi = p.begin();
    // Compares whole path components, not characters: "/data/save2" is not inside "/data/save",
    // because "save2" differs from "save". Reaching the end of the folder's components means
    // inside or equal.
    for (auto fi = f.begin(); fi != f.end(); ++fi, ++pi) {
        if (fi->empty()) continue;  // a trailing separator
        if (pi == p.end() || *pi != *fi) return false;
    }
    return true;
}

bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + " " + path.string() + ": " + std::strerror(errno);
        return false;
    };
    // Only a regular file or a free name is replaced: a device, FIFO, socket, folder or link at
    // the target would otherwise become a regular file (asked again just before the rename).
    auto refused = [&] {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return false;
        if (error) *error = "cannot replace " + path.string() + ": it is " + kindOf(st.st_mode);
        return true;
    };
    if (refused()) return false;
    // A name of this writer's own: two processes (or two saves racing in one) never write into
    // the same temporary file, and an existing file or link of that name is never written through.
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path tmp =
        path.string() + kTemporaryMark + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create");
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            ::unlink(tmp.c_str());
            return fail("cannot write");
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail("cannot flush");
    }
    ::close(fd);
    if (refused()) {
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return fail("cannot replace");
    }
    // Make the rename itself durable.
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

int openForAppend(const std::filesystem::path& path, std::string* error) {
    // Non-blocking, so that a FIFO there does not wait for a reader; it is refused below.
    const int fd =
        ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        const int e = errno;
        if (fd >= 0) ::close(fd);
        // A link (ELOOP), a socket (ENXIO) or a folder (EISDIR) is named as what it is.
        if (error)
            *error = ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)
                         ? "it is " + kindOf(st.st_mode) + ", not a regular file"
                         : std::strerror(e);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        if (error) *error = "it is " + kindOf(st.st_mode) + ", not a regular file";
        return -1;
    }
    ::fcntl(fd, F_SETFL, O_APPEND);
    return fd;
}

int removeStaleTemporaries(const std::filesystem::path& folder) {
    std::error_code ec;
    int removed = 0;
    // An error, such as a folder that does not exist, ends the walk and the count so far is
    // returned.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kindError;
        // is_regular_file() follows links, so the second test is what keeps links from being
        // deleted.
        if (!it->is_regular_file(kindError) || it->is_symlink(kindError)) continue;
        if (!isTemporaryName(it->path().filename().string())) continue;
        std::error_code removeError;
        if (std::filesystem::remove(it->path(), removeError)) ++removed;
    }
    return removed;
}

std::string keepAside(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path aside = file.string() + ".damaged";
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n)
        aside = file.string() + ".damaged-" + std::to_string(n);
    std::filesystem::rename(file, aside, ec);
    return ec ? "it is (it could not be moved: " + ec.message() + ")" : aside.string();
}

}  // namespace eng
