#include "platform/workers.h"

#include <process.h>

#include <utility>

#include "platform/thread_heaps.h"

namespace platform {

namespace {

// More than any semaphore count the jobs of one check reach.
constexpr LONG kMostQueued = 0x7FFFFFFF;

}  // namespace

unsigned processorCount() {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? info.dwNumberOfProcessors : 1;
}

Workers::Workers(unsigned threads)
    : count_(threads > 0 ? threads : 1), queued_(CreateSemaphoreW(nullptr, 0, kMostQueued, nullptr)) {}

Workers::~Workers() {
    {
        Lock held(lock_);
        ending_ = true;
        jobs_.clear();
    }
    if (queued_) ReleaseSemaphore(queued_.get(), static_cast<LONG>(threads_.size()), nullptr);
    for (KernelHandle& thread : threads_) WaitForSingleObject(thread.get(), INFINITE);
}

void Workers::post(std::function<void()> job) {
    std::vector<std::function<void()>> one;
    one.push_back(std::move(job));
    post(std::move(one));
}

void Workers::post(std::vector<std::function<void()>> jobs) {
    if (jobs.empty()) return;
    if (!queued_) {
        // No semaphore, no threads: the jobs run here rather than never.
        for (std::function<void()>& job : jobs) {
            try {
                job();
            } catch (...) {
            }
        }
        return;
    }
    const LONG count = static_cast<LONG>(jobs.size());
    {
        Lock held(lock_);
        for (std::function<void()>& job : jobs) jobs_.push_back(std::move(job));
    }
    // One count a job, given at once: each wake-up is a trip to the system.
    ReleaseSemaphore(queued_.get(), count, nullptr);
    while (threads_.size() < count_) {
        // _beginthreadex rather than CreateThread: the thread uses the C
        // runtime, which then sets itself up for it.
        const uintptr_t thread = _beginthreadex(nullptr, 0, &Workers::run, this, 0, nullptr);
        if (thread == 0) break;
        threads_.emplace_back(reinterpret_cast<HANDLE>(thread));
    }
    if (threads_.empty()) {
        for (;;) {
            std::function<void()> only;
            {
                Lock held(lock_);
                if (jobs_.empty()) return;
                only = std::move(jobs_.front());
                jobs_.pop_front();
            }
            try {
                only();
            } catch (...) {
            }
        }
    }
}

void Workers::dropPending() {
    Lock held(lock_);
    jobs_.clear();
}

unsigned __stdcall Workers::run(void* self) {
    static_cast<Workers*>(self)->work();
    return 0;
}

void Workers::work() {
    // Each worker allocates from a heap of its own, so that workers never
    // queue on one heap's lock.
    const OwnHeapScope heap;
    for (;;) {
        WaitForSingleObject(queued_.get(), INFINITE);
        std::function<void()> job;
        {
            Lock held(lock_);
            if (ending_) return;
            // A job dropped after its count was given: nothing to do.
            if (jobs_.empty()) continue;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        try {
            job();
        } catch (...) {
        }
    }
}

}  // namespace platform
