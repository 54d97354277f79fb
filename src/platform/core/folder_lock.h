// FolderLock: an advisory lock on a folder for as long as it is held, so that two processes of
// the game never share one data folder (their saves would race). It is a lock file in the folder
// ("tractor.lock") locked with flock(): the operating system drops it with the process, however
// the process ends, so a crash leaves nothing to clean up.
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

    /// Takes the lock on `dir` (which must exist); false with a message naming the folder when
    /// another process (or another FolderLock) holds it, or when the lock file cannot be made.
    bool acquire(const std::filesystem::path& dir, std::string* error);
    void release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace eng
