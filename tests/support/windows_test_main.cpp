// The Windows tests' main: GoogleTest's, and an end that lets no thread of
// the process be cut off in its start-up.
//
// Under Wine a process ends by signalling each of its other threads to end.
// A thread still in Wine's own start-up when that signal comes has no thread
// block yet: the signal handler faults, and the fault ends the whole process
// by SIGSEGV (exit code 139), after every case has passed. GoogleTest makes
// such a thread itself: on Windows a thread's first assertion starts a
// thread that waits for the asserting one to end, and a test of a
// millisecond returns from main before that thread has run, more so on a
// loaded machine. So main returns only once every other thread has been
// through its start-up, which the loader ends by calling the exe's TLS
// callbacks: one of ours counts the threads it is told of.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <atomic>

#include "platform/owners.h"

namespace {

// Threads that have been through their start-up and not yet ended. The
// main thread is never told of: it starts the process.
std::atomic<long> startedThreads{0};

void NTAPI noteThread(PVOID, DWORD reason, PVOID) {
    if (reason == DLL_THREAD_ATTACH) ++startedThreads;
    if (reason == DLL_THREAD_DETACH) --startedThreads;
}

// The threads of this process that Windows has now, this one included;
// -1 when it cannot tell.
long threadsOfThisProcess() {
    platform::KernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot) return -1;
    const DWORD self = GetCurrentProcessId();
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    long count = 0;
    for (BOOL more = Thread32First(snapshot.get(), &entry); more; more = Thread32Next(snapshot.get(), &entry))
        if (entry.th32OwnerProcessID == self) ++count;
    return count;
}

bool everyThreadStarted() {
    const long threads = threadsOfThisProcess();
    return threads < 0 || threads - 1 <= startedThreads.load();
}

// A thread's start-up takes microseconds once it is scheduled; the limit
// only keeps a thread that is never told of (one started without thread
// notifications) from holding the test's end.
constexpr DWORD kStartUpLimitMs = 30000;

void waitUntilEveryThreadStarted() {
    const DWORD begun = GetTickCount();
    while (!everyThreadStarted() && GetTickCount() - begun < kStartUpLimitMs) Sleep(1);
}

}  // namespace

// The loader calls the callbacks of the exe's TLS directory (the C
// runtime's own, then those of the .CRT$XL sections in name order).
extern "C" __attribute__((section(".CRT$XLM"), used)) const PIMAGE_TLS_CALLBACK morvaneNoteThread = noteThread;

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    waitUntilEveryThreadStarted();
    return result;
}
