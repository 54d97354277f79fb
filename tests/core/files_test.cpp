// Files from outside: only regular files of a bounded size are read (a FIFO, a device or a folder
// is refused at once), paths are checked to stay inside a folder, one data folder is held by one
// process at a time, and atomic writes leave nothing behind, even after a killed run.
#include "platform/core/files.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>

#include "platform/core/folder_lock.h"
#include "platform/core/log.h"
#include "support/engine_fixture.h"

namespace fs = std::filesystem;

namespace {

class Files : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::freshEngine();
        dir_ = test_support::freshDataDir("files");
    }
    void TearDown() override { test_support::endTest(dir_); }
    fs::path dir_;
};

TEST_F(Files, OnlyBoundedRegularFilesAreRead) {
    std::ofstream(dir_ / "small") << "12345";
    std::ofstream(dir_ / "big") << std::string(2000, 'x');
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir_ / "zero");
    fs::create_symlink(dir_ / "small", dir_ / "link");
    fs::create_directories(dir_ / "folder");
    const struct {
        const char* name;
        const char* error;  ///< part of the message, or nullptr when it reads
    } cases[] = {
        {"small", nullptr},
        {"link", nullptr},  // a link to a regular file is followed
        {"big", "it is larger than 1000 bytes"},
        {"fifo", "it is not a regular file (it is a FIFO)"},    // would hang a plain open()
        {"zero", "it is not a regular file (it is a device)"},  // would fill the memory
        {"folder", "it is not a regular file (it is a folder)"},
        {"nothing", "No such file"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto text = eng::readFile(dir_ / c.name, 1000, &error);
        if (!c.error) {
            ASSERT_TRUE(text.has_value()) << c.name << ": " << error;
            EXPECT_EQ(*text, "12345") << c.name;
        } else {
            EXPECT_FALSE(text.has_value()) << c.name;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        }
    }
}

TEST_F(Files, InsideTakesDotDotAndLinksIntoAccount) {
    fs::create_directories(dir_ / "shots");
    fs::create_symlink("/tmp", dir_ / "out");
    EXPECT_TRUE(eng::isInside(dir_ / "shots" / "a.png", dir_));
    EXPECT_TRUE(eng::isInside(dir_ / "new" / "deeper" / "a.png", dir_));  // not there yet
    EXPECT_TRUE(eng::isInside(dir_, dir_));
    EXPECT_FALSE(eng::isInside(dir_ / ".." / "x", dir_));
    EXPECT_FALSE(eng::isInside(dir_ / "shots" / ".." / ".." / "x", dir_));
    EXPECT_FALSE(eng::isInside(dir_.string() + "2/x", dir_));  // a sibling with the same prefix
    EXPECT_FALSE(eng::isInside(dir_ / "out" / "x", dir_));     // through a link to elsewhere
}

TEST_F(Files, TwoHoldersOfOneDataFolder) {
    using Result = eng::FolderLock::Result;
    eng::FolderLock first, second;
    std::string error;
    ASSERT_EQ(first.acquire(dir_, &error), Result::Locked) << error;
    EXPECT_EQ(second.acquire(dir_, &error), Result::Busy);
    EXPECT_NE(error.find("another instance of the game is using the data folder " + dir_.string()), std::string::npos)
        << error;
    // Moving what the folder holds aside (a lock file of an older build included) frees nothing.
    std::ofstream(dir_ / "tractor.lock") << "";
    fs::rename(dir_ / "tractor.lock", dir_ / "tractor.lock.old");
    EXPECT_EQ(second.acquire(dir_, &error), Result::Busy);
    first.release();
    EXPECT_EQ(second.acquire(dir_, &error), Result::Locked) << error;
    // No folder to lock: a file of that name, or nothing.
    std::ofstream(dir_ / "plain") << "";
    EXPECT_EQ(first.acquire(dir_ / "plain", &error), Result::Unusable);
    EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
    EXPECT_EQ(first.acquire(dir_ / "missing", &error), Result::Unusable);
}

TEST_F(Files, AtomicWritesLeaveNoTemporaryFileAndNeverWriteThroughALink) {
    const fs::path save = dir_ / "GameState.Gd";
    std::ofstream(dir_ / "elsewhere") << "untouched";
    // A link where an old build put its temporary file: the write must not follow it.
    fs::create_symlink(dir_ / "elsewhere", dir_ / "GameState.Gd.tmp");
    std::string error;
    ASSERT_TRUE(eng::writeFileAtomic(save, "first", &error)) << error;
    ASSERT_TRUE(eng::writeFileAtomic(save, "second", &error)) << error;
    EXPECT_EQ(*eng::readFile(save), "second");
    EXPECT_EQ(*eng::readFile(dir_ / "elsewhere"), "untouched");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++entries;
    EXPECT_EQ(entries, 3) << "the save, the file elsewhere and the old link, and no temporary file";
}

/// What the writers' tests put where a file should go, and how to tell it is still there as it was.
struct Target {
    const char* name;
    const char* kind;                           ///< as the refusal names it
    std::function<bool(const fs::path&)> make;  ///< false: this machine does not allow it
};

const Target kSpecialTargets[] = {
    {"device node", "a device",
     [](const fs::path& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0; }},  // as /dev/full
    {"FIFO", "a FIFO", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
    {"socket", "a socket",
     [](const fs::path& p) {
         sockaddr_un addr{};
         addr.sun_family = AF_UNIX;
         std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", p.c_str());
         const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         const bool ok = ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
         ::close(s);
         return ok;
     }},
    {"folder", "a folder", [](const fs::path& p) { return fs::create_directory(p); }},
    {"link to a regular file", "a symbolic link",
     [](const fs::path& p) {
         std::ofstream(p.string() + ".target") << "the link's own";
         fs::create_symlink(p.string() + ".target", p);
         return true;
     }},
};

fs::file_type typeOf(const fs::path& p) { return fs::symlink_status(p).type(); }

TEST_F(Files, AWriterReplacesOnlyARegularFileOrAMissingName) {
    for (const Target& t : kSpecialTargets) {
        SCOPED_TRACE(t.name);
        const fs::path target = dir_ / (std::string(t.name) + ".png");
        if (!t.make(target)) {
            std::cout << "  (" << t.name << ": cannot be made here, " << std::strerror(errno) << ")\n";
            continue;
        }
        const fs::file_type before = typeOf(target);
        std::string error;
        EXPECT_FALSE(eng::writeFileAtomic(target, "PNG", &error));
        EXPECT_EQ(error, "cannot replace " + target.string() + ": it is " + t.kind);
        EXPECT_EQ(typeOf(target), before) << "left as it was";
    }
    if (fs::exists(dir_ / "link to a regular file.png.target")) {
        EXPECT_EQ(*eng::readFile(dir_ / "link to a regular file.png.target"), "the link's own");
    }
    std::string error;
    EXPECT_TRUE(eng::writeFileAtomic(dir_ / "new.png", "PNG", &error)) << error;
    EXPECT_TRUE(eng::writeFileAtomic(dir_ / "new.png", "PNG2", &error)) << error;
    EXPECT_EQ(*eng::readFile(dir_ / "new.png"), "PNG2");
    EXPECT_EQ(eng::removeStaleTemporaries(dir_), 0) << "no temporary file left by a refusal";
}

TEST_F(Files, AnAppendedFileIsARegularFileNeverALinkAndAFifoDoesNotWait) {
    for (const Target& t : kSpecialTargets) {
        SCOPED_TRACE(t.name);
        const fs::path target = dir_ / (std::string(t.name) + ".log");
        if (!t.make(target)) continue;
        std::string error;
        EXPECT_EQ(eng::openForAppend(target, &error), -1);  // a FIFO without a reader would block here
        EXPECT_NE(error.find(std::string("it is ") + t.kind), std::string::npos) << error;
    }
    std::string error;
    const int fd = eng::openForAppend(dir_ / "tractor.log", &error);
    ASSERT_GE(fd, 0) << error;
    ::close(fd);
    EXPECT_TRUE(fs::is_regular_file(dir_ / "tractor.log"));
    // The log takes the same rule: a FIFO there is not opened, so no line waits for a reader.
    ASSERT_EQ(::mkfifo((dir_ / "fifo.log").c_str(), 0600), 0);
    eng::log().openFile(dir_ / "fifo.log");
    for (int i = 0; i < 2000; ++i) eng::logInfo("a line of about eighty bytes, 2000 of them past a pipe's 64 KiB");
    eng::log().closeFile();
}

TEST_F(Files, OnlyTheTemporaryFilesOfKilledWritesAreSwept) {
    // What a write killed between creating and renaming its temporary file leaves behind.
    const char* stale[] = {"GameState.Gd.tmp-4242-0", "settings.json.tmp-17-3"};
    // Everything else stays: the player's files, names that only look alike, links and folders.
    const char* kept[] = {"GameState.Gd", "GameState.Gd.damaged", "notes.tmp-", "a.tmp-12", "a.tmp-12-", "a.tmp-x-1",
                          ".tmp-1-2",     "b.tmp-1-2.png"};
    for (const char* name : stale) std::ofstream(dir_ / name) << "half";
    for (const char* name : kept) std::ofstream(dir_ / name) << "kept";
    fs::create_symlink(dir_ / "GameState.Gd", dir_ / "link.tmp-5-6");
    fs::create_directory(dir_ / "folder.tmp-7-8");
    fs::create_directory(dir_ / "sub");
    std::ofstream(dir_ / "sub" / "deeper.tmp-9-9") << "not this folder's";

    EXPECT_EQ(eng::removeStaleTemporaries(dir_), 2);
    for (const char* name : stale) EXPECT_FALSE(fs::exists(dir_ / name)) << name;
    for (const char* name : kept) EXPECT_EQ(*eng::readFile(dir_ / name), "kept") << name;
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.tmp-5-6"));
    EXPECT_TRUE(fs::is_directory(dir_ / "folder.tmp-7-8"));
    EXPECT_TRUE(fs::exists(dir_ / "sub" / "deeper.tmp-9-9"));
    EXPECT_EQ(eng::removeStaleTemporaries(dir_ / "missing"), 0);
}

}  // namespace
