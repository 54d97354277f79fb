/*
 * Holds two queues that run works off in turn: delayed calls first, then routines. Both keep raw
 * pointers to components, so forget and forgetScene have to be called while the components still
 * exist. A stopped routine is only marked, and sweep erases it: at once when no pass is resuming
 * routines, otherwise at the end of that pass, which keeps the indexes and the running routine
 * intact.
 */
#include "platform/core/scheduler.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"

namespace eng {

bool Scheduler::invoke(Component& target, std::string_view operation, float delaySeconds) {
    const OpInfo* op = target.typeInfo().findOp(operation);
    if (!op || op->arity != 0) {
        logError(std::string("delayed call: ") + target.typeInfo().name + " has no operation '" +
                 std::string(operation) + "' without arguments");
        return false;
    }
    // A negative delay counts as zero. At time 10 a delay of 2 is due at 12; a call made in frame
    // 7 with no delay still waits for a pass with a higher frame number.
    calls_.push_back({&target, op, clock_->time + std::max(0.0f, delaySeconds), clock_->frameCount, nextOrder_++});
    return true;
}

void Scheduler::cancel(Component& target, std::string_view operation) {
    // An empty operation matches every queued call of the target.
    std::erase_if(calls_,
                  [&](const Call& c) { return c.target == &target && (operation.empty() || c.op->name == operation); });
}

bool Scheduler::pending(const Component& target, std::string_view operation) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
        return c.target == &target && (operation.empty() || c.op->name == operation);
    });
}

void Scheduler::start(Component& owner, Routine routine) {
    if (owner.destroyed() || !owner.object().activeInHierarchy()) return;
    routine.resume();  // runs at once up to its first wait
    // The first stretch may finish the routine, or destroy or deactivate its owner; in those cases
    // it is not queued.
    if (routine.done() || owner.destroyed() || !owner.object().activeInHierarchy()) return;
    routines_.push_back({&owner, std::move(routine), false});
}

void Scheduler::stopRoutines(const Component& owner) {
    // Only marked here: the routine may be the one running now; the sweep frees it.
    for (Running& r : routines_)
        if (r.owner == &owner) r.stopped = true;
    if (!running_) sweep();
}

void Scheduler::sweep() {
    std::erase_if(routines_, [](const Running& r) { return r.stopped || r.routine.done(); });
}

void Scheduler::forget(const Component& c) {
    std::erase_if(calls_, [&](const Call& k) { return k.target == &c; });
    stopRoutines(c);
}

void Scheduler::forgetScene(const Scene& scene) {
    std::erase_if(calls_, [&](const Call& k) { return k.target->object().scene() == &scene; });
    for (Running& r : routines_)
        if (r.owner->object().scene() == &scene) r.stopped = true;
    if (!running_) sweep();
}

void Scheduler::run(double gameTime, double realTime, uint64_t frame) {
    // Delayed calls: due ones in order of due time, then of scheduling.
    due_.clear();
    for (const Call& c : calls_)
        if (c.frame < frame && c.due <= gameTime) due_.push_back(c);
    if (!due_.empty()) {
        // Taken out before any of them is called, so an operation can schedule itself again
        // without changing the list being walked.
        std::erase_if(calls_, [&](const Call& c) { return c.frame < frame && c.due <= gameTime; });
        std::sort(due_.begin(), due_.end(),
                  [](const Call& a, const Call& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
        NoRefs refs;
        for (const Call& c : due_) {
            if (c.target->destroyed()) continue;
            // A std::exception from one call is logged, and the remaining due calls still run.
            try {
                c.op->call(c.target, {}, refs);
            } catch (const std::exception& ex) {
                logError(std::string("delayed call ") + c.op->name + " failed: " + ex.what());
            }
        }
    }
    // Routines: resume those whose wait is over. Resuming may start or stop routines, so walk
    // by index over the ones that existed when the pass began.
    running_ = true;
    // Routines started during the pass have already run their first stretch and land at index n or
    // later, so they wait for the next pass.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        Running& r = routines_[i];
        // The stopped mark is tested first, so the owner of a stopped routine is not dereferenced
        // here.
        if (r.stopped || r.owner->destroyed() || !r.routine.ready(gameTime, realTime, frame)) continue;
        r.routine.resume();  // may start routines (the vector grows): do not use `r` after this
    }
    running_ = false;
    sweep();
}

void Scheduler::shiftGameTime(double seconds) {
    // Shifting by -120 turns a due time of 125 into 5, which keeps the remaining wait of 5 seconds
    // when the clock goes from 120 to 0.
    for (Call& c : calls_) c.due += seconds;
    for (Running& r : routines_) r.routine.shiftGameTime(seconds);
}

void Scheduler::clear() {
    calls_.clear();
    routines_.clear();
}

WaitAwaiter waitSeconds(float seconds) {
    const Engine& e = engine();
    return {Wait{Wait::Kind::GameSeconds, e.time + std::max(0.0f, seconds), e.frameCount}};
}

WaitAwaiter waitRealSeconds(float seconds) {
    const Engine& e = engine();
    return {Wait{Wait::Kind::RealSeconds, e.realTime + std::max(0.0f, seconds), e.frameCount}};
}

WaitAwaiter nextFrame() { return {Wait{Wait::Kind::NextFrame, 0.0, engine().frameCount}}; }

}  // namespace eng
