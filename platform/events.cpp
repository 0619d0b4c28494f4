#include "platform/events.h"

#include <vector>

namespace platform {
namespace {

int holdDepth = 0;
bool stopped = false;
int running = 0;  // handlers running, one inside the other

struct Deferred {
    int depth;  // runs once no more handlers than this are running
    std::function<void()> work;
};
std::vector<Deferred> deferred;  // in the order asked for

}  // namespace

bool eventsDelivered() { return holdDepth == 0 && !stopped; }

EventHold::EventHold() { ++holdDepth; }
EventHold::~EventHold() { --holdDepth; }

void stopEventsForGood() { stopped = true; }

bool handlerRunning() { return running > 0; }

int handlerDepth() { return running; }

void deferUntilHandlersReturn(std::function<void()> work, int depth) {
    if (running <= depth) {
        work();
        return;
    }
    deferred.push_back({depth, std::move(work)});
}

namespace detail {

void enterHandler() { ++running; }

void leaveHandler() {
    --running;
    // Work may defer more or raise events itself: look again after each.
    for (;;) {
        auto due = deferred.begin();
        while (due != deferred.end() && due->depth < running) ++due;
        if (due == deferred.end()) return;
        auto work = std::move(due->work);
        deferred.erase(due);
        work();
    }
}

void abandonHandler() {
    --running;
    std::erase_if(deferred, [](const Deferred& d) { return d.depth >= running; });
}

}  // namespace detail
}  // namespace platform
