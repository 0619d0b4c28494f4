// GoogleTest's hook for the platform it is built for, taken in place of its
// own empty one by the Windows test builds.
//
// The program is built with MinGW's win32 thread model (its runtime rests on
// the system's own threads and locks), whose standard library has neither
// std::mutex nor std::condition_variable. GoogleTest locks with the system's
// critical sections on Windows and needs those two only for its
// Notification, which is then this manual-reset event.
#pragma once

#include <cstddef>  // the standard library's configuration

#if defined(_WIN32) && !defined(_GLIBCXX_HAS_GTHREADS)
#include <windows.h>

#include "platform/owners.h"

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing {
namespace internal {

class Notification {
public:
    Notification() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    void Notify() { SetEvent(event_.get()); }
    void WaitForNotification() { WaitForSingleObject(event_.get(), INFINITE); }

private:
    platform::KernelHandle event_;
};

}  // namespace internal
}  // namespace testing
#endif
