// NotificationSlot: an event with any number of parameterless subscribers. A subscriber keeps
// the Subscription it got; when the subscriber goes (the Subscription is destroyed, as a member
// of a destroyed behaviour is) it is dropped, so a slot never calls into a dead object.
#pragma once

#include <functional>
#include <memory>
#include <vector>

class NotificationSlot {
public:
    class Subscription {
    public:
        Subscription() = default;
        void reset() { fn_.reset(); }

    private:
        friend class NotificationSlot;
        std::shared_ptr<std::function<void()>> fn_;
    };

    [[nodiscard]] Subscription subscribe(std::function<void()> fn) {
        Subscription s;
        s.fn_ = std::make_shared<std::function<void()>>(std::move(fn));
        subscribers_.push_back(s.fn_);
        return s;
    }
    void unsubscribe(Subscription& s) { s.reset(); }
    bool hasSubscribers() {
        std::erase_if(subscribers_, [](const auto& w) { return w.expired(); });
        return !subscribers_.empty();
    }
    /// Calls every live subscriber, in the order they subscribed.
    void invoke() {
        auto live = subscribers_;  // a subscriber may subscribe or go while being called
        for (auto& w : live)
            if (auto fn = w.lock()) (*fn)();
        std::erase_if(subscribers_, [](const auto& w) { return w.expired(); });
    }

private:
    std::vector<std::weak_ptr<std::function<void()>>> subscribers_;
};
