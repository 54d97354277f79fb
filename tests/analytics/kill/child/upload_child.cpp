// The process the kill test kills: it opens the event file in DIR, writes ten events of its life
// L, says so on standard output once they are on disk, then keeps uploading to URL until it is
// killed ("kill") or until nothing is left to send ("drain", which then quits as the game does).
//
//     analytics_upload_child DIR URL L kill|drain
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/analytics/analytics.h"
#include "platform/core/log.h"

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    const std::string dir = argv[1], url = argv[2], life = argv[3], mode = argv[4];
    eng::log().echo = false;
    eng::UploadSettings s;
    s.batchEvents = 7;      // several batches a life
    s.compactBytes = 2000;  // the file is rewritten often, so kills land in rewrites too
    s.retrySeconds = 0.005;
    s.retryCapSeconds = 0.02;
    s.timeoutSeconds = 2.0;
    eng::analytics().configure(s);
    eng::analytics().setConsent(eng::AnalyticsConsent::Granted);
    eng::analytics().setCollector(url);
    if (!eng::analytics().openFile(dir + "/analytics.jsonl")) return 3;
    for (int i = 0; i < 10; ++i) eng::analytics().customEvent("e", {{"life", life}, {"i", std::to_string(i)}});
    if (!eng::analytics().waitUntilWritten()) return 4;
    std::printf("written %s\n", life.c_str());
    std::fflush(stdout);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
        if (mode == "drain" && eng::analytics().waitUntilWritten() && eng::analytics().waitingEvents() == 0) {
            eng::analytics().shutdown(1.0);
            return 0;
        }
        eng::analytics().uploadNow();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 5;
}
