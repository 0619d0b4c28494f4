// Event delivery rules shared by every window and control of the program.
//
// Handlers run one at a time on the GUI thread. None runs while a window's
// controls are being built, nor once the exit clean-up has begun. A handler
// may run nested inside another (a property write that raises an event, a
// modal loop), and work deferred from a handler (destroying a window) runs
// as soon as that handler has returned.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

namespace morvane::app {

// True while events are delivered: not during a window build, not after the
// exit clean-up began.
bool eventsDelivered();

// Held while a window's controls are built; nests.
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

// Runs `work` right after the innermost running handler returns, or at once
// when no handler is running.
void deferUntilHandlerReturns(std::function<void()> work);

namespace detail {
void enterHandler();
void leaveHandler();  // runs the work deferred inside this handler
}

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
    struct Scope {
        Scope() { detail::enterHandler(); }
        ~Scope() { detail::leaveHandler(); }
    } scope;
    handler(std::forward<Args>(args)...);
}

}  // namespace morvane::app
