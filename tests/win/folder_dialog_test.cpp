// The folder picker as the program calls it: Windows' Open dialog picking
// folders, and the folder tree of Windows XP, reached where COM knows no
// such dialog (the program's CoCreateInstance stood in for by one that
// knows no class, as XP's answers). Each starts in the folder it is given
// and gives the folder picked when its OK is pressed, nothing when it is
// cancelled; a cancel shows no second dialog.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/file_dialog.h"
#include "platform/owners.h"
#include "tests/win/imports.h"

namespace {

// The dialogs of this thread that came up, and the button pressed on each
// once it has been up for two ticks of the timer (the time to fill its view).
struct Sighting {
    HWND dialog;
    std::wstring title;
    int ticks = 0;
};
std::vector<Sighting> sightings;
int buttonToPress = IDOK;
std::wstring typedName;

BOOL CALLBACK pressOnDialog(HWND hwnd, LPARAM) {
    wchar_t kind[16] = {};
    GetClassNameW(hwnd, kind, 16);
    if (!IsWindowVisible(hwnd) || std::wstring(kind) != L"#32770") return TRUE;
    auto seen = std::find_if(sightings.begin(), sightings.end(), [&](const Sighting& s) { return s.dialog == hwnd; });
    if (seen == sightings.end()) {
        wchar_t title[64] = {};
        GetWindowTextW(hwnd, title, 64);
        sightings.push_back({hwnd, title});
        return TRUE;
    }
    // A dialog still up long after the press would hold the test: cancelled.
    if (++seen->ticks == 50) PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    if (seen->ticks != 2) return TRUE;
    // The Open dialog picks what its name box names, as a person types it;
    // the folder tree, the folder selected in it.
    if (buttonToPress == IDOK && !typedName.empty())
        if (HWND name = FindWindowExW(hwnd, nullptr, L"Edit", nullptr))
            SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typedName.c_str()));
    PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(buttonToPress, BN_CLICKED), 0);
    return TRUE;
}
void CALLBACK lookForDialogs(HWND, UINT, UINT_PTR, DWORD) { EnumThreadWindows(GetCurrentThreadId(), pressOnDialog, 0); }

HRESULT WINAPI noSuchClass(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID* object) {
    *object = nullptr;
    return REGDB_E_CLASSNOTREG;
}

std::wstring folded(std::wstring path) {
    while (path.size() > 3 && path.back() == L'\\') path.pop_back();
    CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
    return path;
}

struct PickerCase {
    const char* label;
    bool openDialogMissing;  // as on Windows XP
    int button;
    bool folderGiven;
};

class FolderPicker : public ::testing::TestWithParam<PickerCase> {
protected:
    void SetUp() override {
        // In the test's own folder (a temporary folder may be hidden, and
        // the folder tree lists no hidden folder to start in).
        wchar_t here[MAX_PATH] = {};
        ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, here), 0u);
        parent_ = here;
        name_ = L"morvane 文件夹 " + std::to_wstring(GetCurrentProcessId());
        folder_ = parent_ + L"\\" + name_;
        ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    }
    void TearDown() override { RemoveDirectoryW(folder_.c_str()); }
    std::wstring parent_, name_, folder_;
};

TEST_P(FolderPicker, StartsInTheFolderGivenAndGivesWhatWasPicked) {
    const PickerCase& c = GetParam();
    const platform::OleScope ole;  // as the program has it
    void* real = nullptr;
    if (c.openDialogMissing) {
        real = tests::win::redirectImport("ole32.dll", "CoCreateInstance", reinterpret_cast<void*>(noSuchClass));
        ASSERT_NE(real, nullptr) << "the picker does not reach COM through CoCreateInstance";
    }
    sightings.clear();
    buttonToPress = c.button;
    // The Open dialog starts in the folder's parent and is given its name
    // alone, which names the folder only from there; the folder tree starts
    // in the folder itself.
    typedName = c.openDialogMissing ? L"" : name_;
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, lookForDialogs);
    platform::FolderDialogArgs args;
    args.title = L"打开文件夹";
    args.startFolder = c.openDialogMissing ? folder_ : parent_;
    const std::wstring picked = platform::pickFolder(args);
    KillTimer(nullptr, timer);
    if (real) tests::win::redirectImport("ole32.dll", "CoCreateInstance", real);

    ASSERT_EQ(sightings.size(), 1u) << "one dialog, and no other after it";
    if (!c.openDialogMissing) {
        EXPECT_EQ(sightings[0].title, L"打开文件夹");
    }
    EXPECT_EQ(folded(picked), c.folderGiven ? folded(folder_) : L"");
}

INSTANTIATE_TEST_SUITE_P(Cases, FolderPicker,
                         ::testing::Values(PickerCase{"OpenDialogPicks", false, IDOK, true},
                                           PickerCase{"OpenDialogCancelled", false, IDCANCEL, false},
                                           PickerCase{"FolderTreePicks", true, IDOK, true},
                                           PickerCase{"FolderTreeCancelled", true, IDCANCEL, false}),
                         [](const ::testing::TestParamInfo<PickerCase>& info) {
                             return std::string(info.param.label);
                         });

}  // namespace
