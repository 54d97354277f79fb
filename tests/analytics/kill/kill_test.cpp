// 200 processes killed with SIGKILL at random moments while they upload (in a write, a batch on
// its way, a cursor save or a rewrite of the file), each after writing ten events of its own;
// then one that sends what is left and quits. Every event written reaches the collector, which
// keeps one copy of each by message id.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "support/engine_fixture.h"
#include "support/loopback_collector.h"

namespace {

struct Child {
    pid_t pid = -1;
    FILE* out = nullptr;
};

Child start(const std::filesystem::path& dir, const std::string& url, int life, const char* mode) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const std::string lifeText = std::to_string(life);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        ::execl(TRACTOR_UPLOAD_CHILD, TRACTOR_UPLOAD_CHILD, dir.c_str(), url.c_str(), lifeText.c_str(), mode, nullptr);
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    return {pid, ::fdopen(pipeFds[0], "r")};
}

/// The child's "written L" line: its ten events are on disk.
bool written(Child& c) {
    char line[64] = {};
    return c.out && std::fgets(line, sizeof line, c.out) && std::string(line).rfind("written ", 0) == 0;
}

int finish(Child& c) {
    int status = 0;
    ::waitpid(c.pid, &status, 0);
    if (c.out) std::fclose(c.out);
    return status;
}

TEST(UploadKill, NoEventWrittenIsLostAcross200Kills) {
    test_support::freshEngine();
    const std::filesystem::path dir = test_support::freshDataDir("upload_kill");
    test_support::LoopbackCollector collector;
    collector.answerDelaySeconds = 0.001;  // so that kills land while batches are on their way
    std::mt19937 random(20240501);
    std::set<std::string> wanted;
    constexpr int kLives = 200;
    for (int life = 0; life < kLives; ++life) {
        Child c = start(dir, collector.url(), life, "kill");
        ASSERT_GT(c.pid, 0);
        const bool ok = written(c);
        if (ok)
            for (int i = 0; i < 10; ++i) wanted.insert(std::to_string(life) + "/" + std::to_string(i));
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 12000)(random)));
        ::kill(c.pid, SIGKILL);
        const int status = finish(c);
        ASSERT_TRUE(ok) << "life " << life << " ended before writing its events, status " << status;
    }
    Child last = start(dir, collector.url(), kLives, "drain");
    ASSERT_TRUE(written(last));
    for (int i = 0; i < 10; ++i) wanted.insert(std::to_string(kLives) + "/" + std::to_string(i));
    const int status = finish(last);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

    std::map<std::string, std::string> byId;  // message id -> event
    std::set<std::string> got;
    for (const auto& e : collector.kept()) {
        const std::string key =
            e["properties"]["life"].get<std::string>() + "/" + e["properties"]["i"].get<std::string>();
        const auto [it, fresh] = byId.emplace(e["messageId"].get<std::string>(), key);
        EXPECT_EQ(it->second, key) << "one message id on two events";
        got.insert(key);
    }
    std::vector<std::string> missing;
    for (const auto& k : wanted)
        if (!got.count(k)) missing.push_back(k);
    EXPECT_TRUE(missing.empty()) << missing.size() << " events lost, the first " << missing.front();
    EXPECT_EQ(byId.size(), got.size()) << "an event written twice under two ids";
    std::printf("[ kills    ] %d kills, %zu events, %zu copies dropped by message id\n", kLives, got.size(),
                collector.kept().size() - byId.size());
    std::filesystem::remove_all(dir);
}

}  // namespace
