// Event delivery rules shared by every window and control of the program.
//
// Handlers run one at a time on the GUI thread. None runs while delivery is
// held back (a window being built, see platform/window.h) nor once the exit
// clean-up has begun. A handler may run nested inside another (a property
// write that raises an event, a message box or a modal loop), and work
// deferred from a handler waits until the handlers it could pull the ground
// from under have returned: every one of them, or those above a given
// level (a modal loop's).
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

namespace platform {

// True while events are delivered: not during a window build, not after the
// exit clean-up began.
bool eventsDelivered();

// Holds delivery back while it lives; nests.
class EventHold {
public:
    EventHold();
    ~EventHold();
    EventHold(const EventHold&) = delete;
    EventHold& operator=(const EventHold&) = delete;
};

// Switches delivery off for good (the exit clean-up).
void stopEventsForGood();

// True while any handler is running.
bool handlerRunning();
// How many handlers are running, one inside the other.
int handlerDepth();

// Runs `work` once no more than `depth` handlers are running: right after
// the handler that brings them down to that many has returned, or at once.
// By default, after the outermost running handler.
void deferUntilHandlersReturn(std::function<void()> work, int depth = 0);

namespace detail {
void enterHandler();
void leaveHandler();    // runs the work that waited for this handler
void abandonHandler();  // a handler that threw: the program is failing
}  // namespace detail

// Raises an event: runs `handler` with the given arguments when events are
// delivered, otherwise drops it.
template <class Handler>
bool handlerPresent(const Handler& handler) {
    if constexpr (std::is_constructible_v<bool, const Handler&>)
        return static_cast<bool>(handler);
    else
        return true;
}

template <class Handler, class... Args>
void raiseEvent(const Handler& handler, Args&&... args) {
    if (!handlerPresent(handler) || !eventsDelivered()) return;
    detail::enterHandler();
    try {
        handler(std::forward<Args>(args)...);
    } catch (...) {
        // On its way to the fatal-error path: nothing that waited runs.
        detail::abandonHandler();
        throw;
    }
    detail::leaveHandler();
}

}  // namespace platform
