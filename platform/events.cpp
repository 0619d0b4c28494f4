#include "platform/events.h"

#include <vector>

namespace morvane::app {
namespace {

int holdDepth = 0;
bool stopped = false;
// One list of deferred work per running handler, innermost last.
std::vector<std::vector<std::function<void()>>> deferred;

}  // namespace

bool eventsDelivered() { return holdDepth == 0 && !stopped; }

EventHold::EventHold() { ++holdDepth; }
EventHold::~EventHold() { --holdDepth; }

void stopEventsForGood() { stopped = true; }

bool handlerRunning() { return !deferred.empty(); }

void deferUntilHandlerReturns(std::function<void()> work) {
    if (deferred.empty()) {
        work();
        return;
    }
    deferred.back().push_back(std::move(work));
}

namespace detail {

void enterHandler() { deferred.emplace_back(); }

void leaveHandler() {
    auto work = std::move(deferred.back());
    deferred.pop_back();
    for (auto& w : work) w();
}

}  // namespace detail
}  // namespace morvane::app
