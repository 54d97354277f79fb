// The typed signal: its arguments reach every live subscriber in order, a subscriber that is
// gone is never called, and a raiser learns whether anyone was there.
#include "platform/core/signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(Signal, CallsTheLiveSubscribersInOrderAndSaysWhetherThereWasOne) {
    eng::Signal<int, const std::string&> s;
    EXPECT_FALSE(s.invoke(1, "nobody")) << "no subscriber: the raiser is told";
    std::vector<std::string> calls;
    eng::Subscription first =
        s.subscribe([&](int n, const std::string& t) { calls.push_back("a" + std::to_string(n) + t); });
    auto second = std::make_unique<eng::Subscription>(
        s.subscribe([&](int n, const std::string& t) { calls.push_back("b" + std::to_string(n) + t); }));
    EXPECT_TRUE(s.invoke(2, "x"));
    second.reset();  // its owner went without unsubscribing
    EXPECT_TRUE(s.invoke(3, "y"));
    first.reset();
    EXPECT_FALSE(s.invoke(4, "z"));
    EXPECT_FALSE(s.hasSubscribers());
    EXPECT_EQ(calls, (std::vector<std::string>{"a2x", "b2x", "a3y"}));
}

TEST(Signal, ASubscriberMaySubscribeOrLeaveWhileBeingCalled) {
    eng::Signal<> s;
    int late = 0, leaving = 0;
    eng::Subscription lateSub, leavingSub;
    leavingSub = s.subscribe([&] {
        ++leaving;
        leavingSub.reset();
        lateSub = s.subscribe([&] { ++late; });
    });
    s.invoke();
    EXPECT_EQ(leaving, 1);
    EXPECT_EQ(late, 0) << "a subscriber added during a call waits for the next one";
    s.invoke();
    EXPECT_EQ(leaving, 1);
    EXPECT_EQ(late, 1);
}

}  // namespace
