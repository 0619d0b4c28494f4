// The bounds of the main window's test program: every test limited in
// time, the shell and message boxes replaced by recorders, and the shared
// window closed at the end.
#include "tests/main_window/main_window_fixture.h"

#include <atomic>

namespace tests::main_window {
namespace {

// Bounds every test: a test that hangs in a message loop ends the program
// with a message instead of stopping the suite. The watch runs on a system
// thread: the program's runtime (the win32 thread model) has no std::thread.
class Watchdog : public ::testing::EmptyTestEventListener {
public:
    Watchdog() {
        // The thread runs on alone: its handle is not needed.
        platform::KernelHandle thread(CreateThread(nullptr, 0, watch, this, 0, nullptr));
    }
    void OnTestStart(const ::testing::TestInfo&) override {
        startedAt_ = GetTickCount();
        running_ = true;
    }
    void OnTestEnd(const ::testing::TestInfo&) override { running_ = false; }

private:
    static DWORD WINAPI watch(void* self) {
        auto* dog = static_cast<Watchdog*>(self);
        for (;;) {
            Sleep(500);
            // Unsigned: the difference holds across the tick count's wrap.
            if (dog->running_ && GetTickCount() - dog->startedAt_ > 60000) {
                fprintf(stderr, "main_window_tests: a test ran for a minute; stopping\n");
                fflush(stderr);
                ExitProcess(3);
            }
        }
    }

    std::atomic<bool> running_{false};
    std::atomic<DWORD> startedAt_{0};
};

class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        platform::setShellOpenFunction(recordOpen);
        platform::setMessageBoxFunction(recordMessageBox);
    }
    void TearDown() override { closeWindow(); }
};

const bool registered = [] {
    ::testing::AddGlobalTestEnvironment(new Environment);
    ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
    return true;
}();

}  // namespace
}  // namespace tests::main_window
