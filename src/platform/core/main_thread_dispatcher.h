// MainThreadDispatcher: the one way work reaches the main thread from another thread. Any
// thread posts; the engine drains the queue once a frame, at the start of the frame, in the
// order the work was posted. Work posted while the queue is drained runs in the next frame.
// The queue's lock is held only to push and to swap the queue out, never while work runs.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class MainThreadDispatcher {
public:
    /// Any thread.
    void post(std::function<void()> work);
    /// Main thread: runs what was posted before this call; returns how many ran.
    size_t drain();
    /// Drops what is waiting (engine reset in tests).
    void clear();
    size_t pending();

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
    std::vector<std::function<void()>> running_;  // main thread only; kept to reuse its memory
};

/// The process's dispatcher (any thread).
MainThreadDispatcher& dispatcher();
/// Main thread, outside a frame: drains the dispatcher at the start of every frame from now on.
/// Installing an ad network or opening the analytics queue does it.
void hookDispatcher();

}  // namespace eng
