// Prints what a screen reader reads of a top-level window: its title and,
// for each child window, its class and text (WM_GETTEXT), one a line, plus
// the row count and selected row of list views and the visibility of each
// child; last, the control that has the keyboard focus, and "moving" while
// the window is being dragged.
//   read_window.exe <window title>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

void printUtf8(const std::wstring& text) {
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    std::fwrite(out.data(), 1, out.size(), stdout);
}

// The whole text, however long (a report of a thousand fonts is read to its
// last line).
std::wstring textOf(HWND hwnd) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 500, &length)) return {};
    std::wstring buffer(size_t(length) + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(hwnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()), SMTO_ABORTIFHUNG, 500,
                        &copied);
    buffer.resize(std::min<size_t>(copied, length));
    return buffer;
}

BOOL CALLBACK child(HWND hwnd, LPARAM) {
    wchar_t cls[128] = {};
    GetClassNameW(hwnd, cls, 128);
    RECT rc;
    GetWindowRect(hwnd, &rc);
    MapWindowPoints(nullptr, GetAncestor(hwnd, GA_ROOT), reinterpret_cast<POINT*>(&rc), 2);
    std::wstring line = std::wstring(cls) + L"\t" + (IsWindowVisible(hwnd) ? L"visible" : L"hidden") + L"\t" +
                        std::to_wstring(rc.left) + L"," + std::to_wstring(rc.top) + L"\t";
    if (std::wstring(cls) == WC_LISTVIEWW) {
        line += L"rows=" + std::to_wstring(SendMessageW(hwnd, LVM_GETITEMCOUNT, 0, 0)) + L"\tselected=" +
                std::to_wstring(SendMessageW(hwnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    } else {
        line += textOf(hwnd);
    }
    printUtf8(line + L"\n");
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    HWND top = FindWindowW(nullptr, argv[1]);
    if (!top) return 1;
    printUtf8(std::wstring(L"window\t") + (IsWindowEnabled(top) ? L"enabled" : L"disabled") + L"\t" + textOf(top) +
              L"\n");
    EnumChildWindows(top, child, 0);
    // Where the keys go: the window's thread's focus, while the window is the
    // active one (a person's keys reach it only then).
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    std::wstring focus = L"focus\tnone";
    if (GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &thread) && thread.hwndActive == top) {
        if (thread.hwndFocus == top || !thread.hwndFocus) {
            focus = L"focus\twindow";
        } else {
            wchar_t cls[128] = {};
            GetClassNameW(thread.hwndFocus, cls, 128);
            RECT rc;
            GetWindowRect(thread.hwndFocus, &rc);
            MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&rc), 2);
            focus = std::wstring(L"focus\t") + cls + L"\t" + std::to_wstring(rc.left) + L"," + std::to_wstring(rc.top);
        }
    }
    printUtf8(focus + L"\n");
    // The system's move loop, which a press on the window's drag area starts.
    if (thread.flags & GUI_INMOVESIZE) printUtf8(L"moving\n");
    return 0;
}
