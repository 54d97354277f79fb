// The analytics queue's two costs: one event on the main thread (customEvent with the file open
// and the worker writing behind it: a push onto a queue in memory, no disk), and the events per
// second the uploader sustains to a collector on 127.0.0.1 (the worker writing, batching 50,
// compressing, posting, saving the cursor after each answer; the collector decompresses and
// parses every batch on its one thread).
//
//   build/release/bench/bench_analytics
//
// Counters: event_ns = main-thread time of one event; events_per_s = events delivered a second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "bench_main.h"
#include "platform/analytics/analytics.h"
#include "platform/core/data_dir.h"
#include "support/loopback_collector.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_EventOnTheMainThread(benchmark::State& state) {
    eng::analytics().setCollector("");
    eng::analytics().openFile(eng::dataDir() / "main_thread.jsonl");
    const eng::AnalyticsParams params{{"level_index", "7"}};
    for (auto _ : state) eng::analytics().customEvent("level_start", params);
    state.counters["event_ns"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    eng::analytics().closeFile();
}
BENCHMARK(BM_EventOnTheMainThread);

void BM_UploaderThroughput(benchmark::State& state) {
    test_support::LoopbackCollector collector;
    eng::analytics().configure(eng::UploadSettings{});
    eng::analytics().setConsent(eng::AnalyticsConsent::Granted);
    eng::analytics().setCollector(collector.url());
    eng::analytics().openFile(eng::dataDir() / "upload.jsonl");
    const int perIteration = 5000;
    size_t delivered = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < perIteration; ++i) eng::analytics().customEvent("e", {{"n", std::to_string(i)}});
        delivered += perIteration;
        eng::analytics().uploadNow();
        while (!eng::analytics().waitUntilWritten() || eng::analytics().waitingEvents() > 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            eng::analytics().uploadNow();
        }
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    if (collector.unique().size() != delivered) state.SkipWithError("the collector did not get every event");
    state.counters["events_per_s"] = static_cast<double>(delivered) / seconds;
    eng::analytics().closeFile();
    eng::analytics().setCollector("");
    eng::analytics().setConsent(eng::AnalyticsConsent::Unknown);
}
BENCHMARK(BM_UploaderThroughput)->Iterations(4)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::runBenchmarks(argc, argv, "analytics"); }
