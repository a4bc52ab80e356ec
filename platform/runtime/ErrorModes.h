#pragma once

// The three error modes a command runs in. A step is any callable; a failure is a platform::Failure.

#include "platform/runtime/Failure.h"

#include <exception>
#include <utility>

namespace platform {

// skip-on-error: a failing step is abandoned and the caller goes on with the next one.
template <class Step> void skipOnError(Step&& step) {
    try {
        std::forward<Step>(step)();
    } catch (const Failure&) {
    }
}

// stop-on-error: the first failing step ends the body; returns whether the body ran to its end.
template <class Body> bool stopOnError(Body&& body) {
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const Failure&) {
        return false;
    }
}

// The one guard around every command the user starts: an unguarded command that fails ends quietly and
// the program goes on. Anything else thrown (out of memory on a huge paste) ends the command the same way
// rather than the program.
template <class Command> void runCommand(Command&& command) noexcept {
    try {
        std::forward<Command>(command)();
    } catch (const Failure&) {
    } catch (const std::exception&) {
    }
}

} // namespace platform
