#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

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
    if (!CreateProcessW(SHELL_PROBE_NAME, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi)) {
        ADD_FAILURE() << "cannot start the probe: " << GetLastError();
        return run;
    }
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0);
    GetExitCodeProcess(pi.hProcess, &run.exitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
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
    EXPECT_EQ(run.log, (std::vector<std::string>{"message box"}));
}
