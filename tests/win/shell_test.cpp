#include <gtest/gtest.h>
#include <windows.h>

#include <cwctype>
#include <fstream>
#include <string>
#include <vector>

#include "platform/owners.h"

namespace {

struct ProbeRun {
    DWORD exitCode = 0;
    std::vector<std::string> log;
};

ProbeRun runProbe(const std::wstring& mode) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring logPath = std::wstring(temp) + L"shell_probe_" + mode + L".log";
    DeleteFileW(logPath.c_str());
    SetEnvironmentVariableW(L"MORVANE_PROBE_LOG", logPath.c_str());

    std::wstring commandLine = L"shell_probe.exe " + mode;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ProbeRun run;
    if (!CreateProcessW(SHELL_PROBE_NAME, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        ADD_FAILURE() << "cannot start the probe: " << GetLastError();
        return run;
    }
    platform::KernelHandle thread(pi.hThread), process(pi.hProcess);
    EXPECT_EQ(WaitForSingleObject(process.get(), 60000), WAIT_OBJECT_0);
    GetExitCodeProcess(process.get(), &run.exitCode);
    std::ifstream in(logPath.c_str());
    for (std::string line; std::getline(in, line);) run.log.push_back(line);
    return run;
}

}  // namespace

TEST(Shell, LastWindowDestroyedEndsTheLoopWithCodeZero) {
    ProbeRun run = runProbe(L"close");
    EXPECT_EQ(run.exitCode, 0u);
    // The destroy comes after the handler that asked for it; the exit routine
    // releases the hint; no handler runs once the clean-up has begun.
    EXPECT_EQ(run.log, (std::vector<std::string>{"handler returned", "destroyed", "placeholder released"}));
}

TEST(Shell, EndProgramFromTheCreationHandlerEndsWithCodeZero) {
    ProbeRun run = runProbe(L"end");
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.log, (std::vector<std::string>{"ending"}));
}

TEST(Shell, FatalErrorShowsAMessageAndEndsWithMinusOne) {
    ProbeRun run = runProbe(L"fatal");
    EXPECT_EQ(run.exitCode, 0xFFFFFFFFu);
    EXPECT_EQ(run.log, (std::vector<std::string>{"error message box"}));
}

// Whatever is thrown where Windows called into the program (a window
// procedure, an own kind's procedure, a standard kind's subclass procedure,
// the creation handler) takes the fatal-error path: the box with the error
// icon over the disabled window, no handler and no exit routine after it,
// exit code -1. An exception that went on into Windows' own frames would end
// the process at once, with no box and code 3.
class ThrownWhereWindowsCalls : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(ThrownWhereWindowsCalls, TakesTheFatalErrorPath) {
    ProbeRun run = runProbe(GetParam());
    EXPECT_EQ(run.exitCode, 0xFFFFFFFFu);
    EXPECT_EQ(run.log, (std::vector<std::string>{"error message box, window disabled"}));
}

INSTANTIATE_TEST_SUITE_P(Places, ThrownWhereWindowsCalls,
                         ::testing::Values(L"creation-throws", L"handler-throws", L"out-of-memory", L"procedure-throws",
                                           L"label-throws", L"button-throws"),
                         [](const ::testing::TestParamInfo<const wchar_t*>& info) {
                             std::string name;
                             bool upper = true;
                             for (const wchar_t* c = info.param; *c; ++c) {
                                 if (*c == L'-') {
                                     upper = true;
                                     continue;
                                 }
                                 name += static_cast<char>(upper ? towupper(*c) : *c);
                                 upper = false;
                             }
                             return name;
                         });
