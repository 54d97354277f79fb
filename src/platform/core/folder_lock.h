// FolderLock: an advisory lock on a folder for as long as it is held, so that two processes of
// the game never share one data folder (their saves would race). The folder itself is locked
// with flock(): renaming or deleting anything inside it cannot free the lock, a read-only folder
// can be locked too, and the operating system drops the lock with the process, however the
// process ends, so a crash leaves nothing to clean up.
#pragma once

#include <filesystem>
#include <string>

namespace eng {

class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    enum class Result {
        Locked,
        Busy,      ///< another process (or another FolderLock) holds it
        Unusable,  ///< the folder cannot be opened (missing, not a folder, no permission)
    };
    /// Takes the lock on `dir`; otherwise says why in `error`, naming the folder.
    Result acquire(const std::filesystem::path& dir, std::string* error);
    void release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace eng
