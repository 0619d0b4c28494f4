#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/platform.h"

using namespace morvane::app;

namespace {

std::vector<std::wstring> opened;
void recordOpen(const std::wstring& address) { opened.push_back(address); }

struct OpenCase {
    const wchar_t* given;
    const wchar_t* handedOver;  // null: nothing is opened
};

class OpenAddressTest : public ::testing::TestWithParam<OpenCase> {
protected:
    void SetUp() override {
        opened.clear();
        previous = setShellOpenFunction(recordOpen);
    }
    void TearDown() override { setShellOpenFunction(previous); }
    ShellOpenFunction previous = nullptr;
};

}  // namespace

TEST_P(OpenAddressTest, OnlyWebAddressesReachTheShell) {
    openAddress(GetParam().given);
    if (GetParam().handedOver) {
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], GetParam().handedOver);
    } else {
        EXPECT_TRUE(opened.empty()) << "opened " << opened.size();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, OpenAddressTest,
    ::testing::Values(
        OpenCase{L"http://fonts.example/soft/show.asp?id=7", L"http://fonts.example/soft/show.asp?id=7"},
        OpenCase{L" http://fonts.example/soft/show.asp?id=12", L"http://fonts.example/soft/show.asp?id=12"},
        OpenCase{L"  \thttps://example.org/a b", L"https://example.org/a b"},
        OpenCase{L"HTTP://EXAMPLE.ORG/", L"HTTP://EXAMPLE.ORG/"},
        OpenCase{L"hTtPs://x", L"hTtPs://x"},
        OpenCase{L"http://x/trailing ", L"http://x/trailing "},
        OpenCase{L"", nullptr},
        OpenCase{L"   ", nullptr},
        OpenCase{L"http:/x", nullptr},
        OpenCase{L"ftp://example.org/", nullptr},
        OpenCase{L"file:///C:/windows/system32/calc.exe", nullptr},
        OpenCase{L"C:\\windows\\system32\\calc.exe", nullptr},
        OpenCase{L"calc", nullptr},
        OpenCase{L"mailto:a@b", nullptr},
        OpenCase{L"xhttp://x", nullptr}));

// The real shell: Wine hands web addresses to xdg-open, which the test
// environment replaces by a recorder.
TEST(OpenAddress, ReachesTheBrowserUnchanged) {
    wchar_t log[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"MORVANE_BROWSER_LOG", log, MAX_PATH)) GTEST_SKIP() << "no browser recorder";
    char unixLog[MAX_PATH * 3] = {};
    WideCharToMultiByte(CP_UTF8, 0, log, -1, unixLog, sizeof unixLog, nullptr, nullptr);
    // The recorder writes a Unix path; reach it through Wine's Z: drive.
    std::wstring path = std::wstring(L"Z:") + log;
    for (auto& c : path)
        if (c == L'/') c = L'\\';
    auto lines = [&] {
        std::vector<std::string> out;
        std::ifstream in(path.c_str());
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    };
    size_t before = lines().size();
    const std::string address = "http://fonts.example/soft/show.asp?id=1999";
    openAddress(L" http://fonts.example/soft/show.asp?id=1999");
    openAddress(L"C:\\windows\\notepad.exe");
    std::vector<std::string> now;
    for (int i = 0; i < 100; ++i) {
        now = lines();
        if (now.size() > before) break;
        Sleep(100);
    }
    Sleep(500);  // anything else that was (wrongly) opened would arrive meanwhile
    now = lines();
    ASSERT_EQ(now.size(), before + 1);
    EXPECT_EQ(now.back(), address);
}

TEST(TemporaryDirectory, EndsInOneSeparator) {
    wchar_t saved[MAX_PATH] = {};
    DWORD had = GetEnvironmentVariableW(L"TMP", saved, MAX_PATH);
    for (const wchar_t* tmp : {L"C:\\windows\\temp", L"C:\\windows\\temp\\"}) {
        SetEnvironmentVariableW(L"TMP", tmp);
        std::wstring dir = temporaryDirectory();
        ASSERT_FALSE(dir.empty());
        EXPECT_EQ(dir.back(), L'\\');
        EXPECT_NE(dir.substr(dir.size() - 2), L"\\\\");
    }
    SetEnvironmentVariableW(L"TMP", had ? saved : nullptr);
}

TEST(IntegerToText, DecimalWithoutGrouping) {
    EXPECT_EQ(integerToText(0), L"0");
    EXPECT_EQ(integerToText(2055), L"2055");
    EXPECT_EQ(integerToText(-1), L"-1");
    EXPECT_EQ(integerToText(INT32_MIN), L"-2147483648");
}

TEST(Events, HeldBackWhileAWindowIsBuilt) {
    int runs = 0;
    auto handler = [&] { ++runs; };
    raiseEvent(handler);
    {
        EventHold hold;
        raiseEvent(handler);
        {
            EventHold nested;
            raiseEvent(handler);
        }
        raiseEvent(handler);
    }
    raiseEvent(handler);
    EXPECT_EQ(runs, 2);
}

TEST(Events, DeferredWorkRunsWhenItsOwnHandlerReturns) {
    std::vector<std::string> trace;
    raiseEvent([&] {
        raiseEvent([&] {
            deferUntilHandlerReturns([&] { trace.push_back("inner deferred"); });
            trace.push_back("inner end");
        });
        deferUntilHandlerReturns([&] { trace.push_back("outer deferred"); });
        trace.push_back("outer end");
    });
    deferUntilHandlerReturns([&] { trace.push_back("no handler: at once"); });
    EXPECT_EQ(trace, (std::vector<std::string>{"inner end", "inner deferred", "outer end", "outer deferred",
                                               "no handler: at once"}));
    EXPECT_FALSE(handlerRunning());
}
