/*
 * Decides when a waiting routine may continue and logs an exception that escapes one.
 */
#include "platform/core/routine.h"

#include <exception>
#include <string>

#include "platform/core/log.h"

namespace eng {

// Once this returns, the coroutine goes to its final suspend point, so done() turns true and
// ready() refuses it from then on.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        logError(std::string("routine stopped by an error: ") + e.what());
    } catch (...) {
        logError("routine stopped by an unknown error");
    }
}

bool Routine::ready(double gameTime, double realTime, uint64_t frame) const {
    if (done()) return false;
    const Wait& w = handle_.promise().wait;
    // A zero wait begun in frame 10 is refused in 10 and judged again in 11.
    if (frame <= w.frame) return false;  // never inside the frame that began the wait
    switch (w.kind) {
        case Wait::Kind::GameSeconds:
            return gameTime >= w.until;
        case Wait::Kind::RealSeconds:
            return realTime >= w.until;
        case Wait::Kind::None:
        case Wait::Kind::NextFrame:
            return true;
    }
    return true;
}

}  // namespace eng
