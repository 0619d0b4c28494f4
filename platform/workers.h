// Work done off the window's thread: jobs run on worker threads, as many as
// the computer has processors, each job on one thread from its start to its
// end. A job never touches a window; it hands its result over under a lock
// and posts a message to say so (PostMessage is the one window call that
// may be made from any thread). Each thread allocates from a heap of its
// own (platform/thread_heaps.h).
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <vector>

#include "platform/owners.h"

namespace platform {

// The processors Windows gives the program (at least one).
unsigned processorCount();

class Workers {
public:
    // `threads`: how many jobs run at once; the threads start with the
    // first job.
    explicit Workers(unsigned threads = processorCount());
    // Drops the jobs not started and waits for the running ones to end.
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // Queues a job; it runs once, on one of the threads, in the order
    // posted. What it throws is dropped: a job reports its own failures.
    void post(std::function<void()> job);
    // Queues jobs at once, as post would one after another.
    void post(std::vector<std::function<void()>> jobs);
    // Drops every job not started yet; the running ones run to their end.
    void dropPending();

private:
    static unsigned __stdcall run(void* self);
    void work();

    unsigned count_;
    CriticalSection lock_;
    std::deque<std::function<void()>> jobs_;
    bool ending_ = false;
    // Counts the jobs queued (and, at the end, one wake-up a thread).
    KernelHandle queued_;
    std::vector<KernelHandle> threads_;
};

}  // namespace platform
