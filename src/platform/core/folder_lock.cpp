/*
 * Takes and drops an exclusive flock() on a file inside the folder; the open descriptor in fd_
 * carries the lock, and -1 means none is held.
 */
#include "platform/core/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

FolderLock::~FolderLock() { release(); }

bool FolderLock::acquire(const std::filesystem::path& dir, std::string* error) {
    // flock() treats separate opens of one file as rivals even within a process, so a lock still
    // held on this folder would make the attempt below fail against itself.
    release();
    const std::filesystem::path file = dir / "tractor.lock";
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        if (error) *error = "cannot make the lock file " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        ::close(fd);
        if (error)
            *error = e == EWOULDBLOCK ? "another instance of the game is using the data folder " + dir.string()
                                      : "cannot lock " + file.string() + ": " + std::strerror(e);
        return false;
    }
    fd_ = fd;
    return true;
}

void FolderLock::release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the only descriptor drops the lock
    fd_ = -1;
}

}  // namespace eng
