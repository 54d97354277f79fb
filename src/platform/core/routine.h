// Timed routines as C++20 coroutines:
//
//     eng::Routine Blink() {
//         for (;;) {
//             text->setEnabled(true);
//             co_await eng::waitSeconds(0.3f);   // game time, stopped by time scale 0
//             text->setEnabled(false);
//             co_await eng::waitSeconds(0.3f);
//         }
//     }
//     startRoutine(Blink());
//
// A routine runs at once up to its first wait; the engine resumes it once the wait is over, in
// the frame's routine pass. A wait of 0 always resumes on a later frame.
#pragma once

#include <coroutine>
#include <cstdint>
#include <utility>

#include "platform/core/math.h"

namespace eng {

struct Wait {
    enum class Kind { None, GameSeconds, RealSeconds, NextFrame };
    Kind kind = Kind::None;
    double until = 0.0;  // game or real time at which the wait ends
    uint64_t frame = 0;  // frame in which the wait began
};

class Routine {
public:
    struct promise_type {
        Wait wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool done() const { return !handle_ || handle_.done(); }
    /// True when the current wait is over at the given game time, real time and frame.
    bool ready(double gameTime, double realTime, uint64_t frame) const;
    /// Moves the end of a wait for game time by `seconds`.
    void shiftGameTime(double seconds) {
        if (!done() && handle_.promise().wait.kind == Wait::Kind::GameSeconds) handle_.promise().wait.until += seconds;
    }
    void resume() {
        if (!done()) handle_.resume();
    }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

/// Awaitable that records its wait in the routine's promise and suspends.
struct WaitAwaiter {
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = wait; }
    void await_resume() const noexcept {}
};

/// Waits `seconds` of game time (follows the time scale).
WaitAwaiter waitSeconds(float seconds);
/// Waits `seconds` of real time (ignores the time scale).
WaitAwaiter waitRealSeconds(float seconds);
/// Waits until the next frame.
WaitAwaiter nextFrame();

}  // namespace eng
