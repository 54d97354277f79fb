/*
 * Collects work under a lock and runs it on the main thread through a frame-start hook.
 */
#include "platform/core/main_thread_dispatcher.h"

#include "platform/core/engine.h"

namespace eng {

MainThreadDispatcher& dispatcher() {
    static MainThreadDispatcher d;
    return d;
}

void hookDispatcher() {
    // A static's initialiser runs once, so repeated calls add a single hook.
    static const bool hooked = [] {
        engine().hooks.frameStart.push_back([] { dispatcher().drain(); });
        return true;
    }();
    (void)hooked;
}

void MainThreadDispatcher::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
}

size_t MainThreadDispatcher::drain() {
    {
        std::lock_guard lock(mutex_);
        running_.swap(queue_);
    }
    const size_t n = running_.size();
    for (auto& work : running_) work();
    // Must end empty: the next drain swaps this vector into queue_, where leftovers would run
    // again.
    running_.clear();
    return n;
}

void MainThreadDispatcher::clear() {
    std::lock_guard lock(mutex_);
    queue_.clear();
}

size_t MainThreadDispatcher::pending() {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace eng
