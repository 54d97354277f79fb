// Delayed calls by operation name and timed routines, run once a frame after onFrame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/routine.h"

namespace eng {

class Component;
class Engine;
class Scene;
struct OpInfo;

class Scheduler {
public:
    /// Delayed calls are due on `clock`'s game time and frames.
    explicit Scheduler(const Engine& clock) : clock_(&clock) {}

    /// False (logged) when the component's type has no operation of that name without arguments.
    bool invoke(Component& target, std::string_view operation, float delaySeconds);
    void cancel(Component& target, std::string_view operation);
    bool pending(const Component& target, std::string_view operation) const;
    void start(Component& owner, Routine routine);
    void stopRoutines(const Component& owner);
    /// Drops everything of a component that is being destroyed.
    void forget(const Component& c);
    /// Drops everything belonging to components of `scene`.
    void forgetScene(const Scene& scene);

    /// Moves every game-time deadline by `seconds` (the game clock restarts with each scene).
    void shiftGameTime(double seconds);
    /// Runs delayed calls that are due and resumes routines whose wait is over.
    void run(double gameTime, double realTime, uint64_t frame);
    size_t callCount() const { return calls_.size(); }
    size_t routineCount() const { return routines_.size(); }
    void clear();

private:
    struct Call {
        Component* target;
        const OpInfo* op;
        double due;
        uint64_t frame;  // frame it was scheduled in; it runs on a later one
        uint64_t order;
    };
    struct Running {
        Component* owner;
        Routine routine;
        bool stopped;
    };
    void sweep();
    const Engine* clock_;
    bool running_ = false;
    std::vector<Call> calls_;
    std::vector<Running> routines_;
    uint64_t nextOrder_ = 0;
    std::vector<Call> due_;  // reused each frame, so an idle frame does not allocate
};

}  // namespace eng
