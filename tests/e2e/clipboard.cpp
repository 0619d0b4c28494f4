// The clipboard's Unicode text, for the end-to-end tests:
//   clipboard.exe get         prints the text held as CF_UNICODETEXT, in
//                             UTF-8; exit code 1 when there is none
//   clipboard.exe hold TEXT   puts TEXT there as CF_UNICODETEXT and runs
//                             until it is ended: Wine empties the clipboard
//                             once the program that filled it is gone
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Another program may hold the clipboard open for a moment.
bool openClipboard() {
    for (int i = 0; i < 50; ++i) {
        if (OpenClipboard(nullptr)) return true;
        Sleep(20);
    }
    return false;
}

int get() {
    if (!openClipboard()) return 2;
    int rc = 1;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
            std::wstring wide(text);
            GlobalUnlock(data);
            int n = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                        nullptr);
            std::string out(static_cast<size_t>(n), '\0');
            WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), out.data(), n, nullptr,
                                nullptr);
            std::fwrite(out.data(), 1, out.size(), stdout);
            rc = 0;
        }
    }
    CloseClipboard();
    return rc;
}

int hold(const wchar_t* text) {
    const size_t bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory) return 2;
    void* copy = GlobalLock(memory);
    if (!copy) return 2;
    std::memcpy(copy, text, bytes);
    GlobalUnlock(memory);
    if (!openClipboard()) return 2;
    EmptyClipboard();
    const bool held = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    if (!held) return 2;
    std::fputs("holding\n", stdout);
    std::fflush(stdout);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 2 && std::wcscmp(argv[1], L"get") == 0) return get();
    if (argc == 3 && std::wcscmp(argv[1], L"hold") == 0) return hold(argv[2]);
    return 2;
}
