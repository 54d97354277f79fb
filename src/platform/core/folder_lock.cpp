/*
 * Holds a folder by keeping an flock()ed descriptor of it open: acquire() stores the descriptor in
 * fd_ only once the lock is taken, and release(), which the destructor also calls, closes it.
 */
#include "platform/core/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

FolderLock::~FolderLock() { release(); }

FolderLock::Result FolderLock::acquire(const std::filesystem::path& dir, std::string* error) {
    // Gives up a lock already held, even if the new attempt then fails.
    release();
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = "the data folder " + dir.string() + " cannot be opened: " + std::strerror(errno);
        return Result::Unusable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close() may overwrite errno, so it is saved first.
        const int e = errno;
        ::close(fd);
        if (e == EWOULDBLOCK) {
            if (error) *error = "another instance of the game is using the data folder " + dir.string();
            return Result::Busy;
        }
        if (error) *error = "cannot lock the folder " + dir.string() + ": " + std::strerror(e);
        return Result::Unusable;
    }
    fd_ = fd;
    return Result::Locked;
}

void FolderLock::release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the only descriptor drops the lock
    fd_ = -1;
}

}  // namespace eng
