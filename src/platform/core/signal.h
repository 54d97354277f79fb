// Signal: a typed event with any number of subscribers, so that code below (the ads, the vehicle
// package) can tell code above it what happened without naming it. The raiser names the signal
// and its parameters; the subscriber names the same signal: both ends are seen by the compiler.
//
// A subscriber keeps the Subscription it got. When the Subscription goes (reset on disable, or
// destroyed as a member of a destroyed behaviour) the subscriber is dropped, so a signal never
// calls into a dead object.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace eng {

class Subscription {
public:
    Subscription() = default;
    void reset() { fn_.reset(); }

private:
    template <class... Args>
    friend class Signal;
    std::shared_ptr<void> fn_;  // the subscriber's function; the signal holds it weakly
};

template <class... Args>
class Signal {
public:
    using Function = std::function<void(Args...)>;

    [[nodiscard]] Subscription subscribe(Function fn) {
        auto held = std::make_shared<Function>(std::move(fn));
        subscribers_.push_back(held);
        Subscription s;
        s.fn_ = std::move(held);
        return s;
    }
    bool hasSubscribers() {
        dropGone();
        return !subscribers_.empty();
    }
    /// Calls every live subscriber, in the order they subscribed; false when there was none.
    bool invoke(Args... args) {
        const auto live = subscribers_;  // a subscriber may subscribe or go while being called
        bool called = false;
        for (const auto& w : live)
            if (auto fn = w.lock()) {
                (*fn)(args...);
                called = true;
            }
        dropGone();
        return called;
    }

private:
    void dropGone() {
        std::erase_if(subscribers_, [](const auto& w) { return w.expired(); });
    }
    std::vector<std::weak_ptr<Function>> subscribers_;
};

}  // namespace eng
