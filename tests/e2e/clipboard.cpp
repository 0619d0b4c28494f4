// The clipboard's Unicode text, for the end-to-end tests:
//   clipboard.exe get         prints the text held as CF_UNICODETEXT, in
//                             UTF-8; exit code 1 when there is none
//   clipboard.exe hold TEXT   puts TEXT there as CF_UNICODETEXT and runs
//                             until it is ended: Wine empties the clipboard
//                             once the program that filled it is gone
#include <windows.h>

#include "platform/owners.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Runs `use` with the clipboard open, or gives 2 when it cannot be opened:
// another program may hold it open for a moment.
template <class Use>
int withClipboard(Use use) {
    for (int i = 0; i < 50; ++i) {
        const platform::ClipboardScope clipboard(nullptr);
        if (clipboard) return use();
        Sleep(20);
    }
    return 2;
}

int get() {
    return withClipboard([] {
        HANDLE data = GetClipboardData(CF_UNICODETEXT);
        if (!data) return 1;
        std::wstring wide;
        {
            const platform::GlobalLockScope<const wchar_t> text(data);
            if (!text.get()) return 1;
            wide = text.get();
        }
        int n =
            WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
        std::string out(static_cast<size_t>(n), '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
        std::fwrite(out.data(), 1, out.size(), stdout);
        return 0;
    });
}

int hold(const wchar_t* text) {
    const size_t bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
    platform::GlobalMemory memory(bytes);
    if (!memory) return 2;
    {
        const platform::GlobalLockScope<void> copy(memory.get());
        if (!copy.get()) return 2;
        std::memcpy(copy.get(), text, bytes);
    }
    const int rc = withClipboard([&] {
        EmptyClipboard();
        if (!SetClipboardData(CF_UNICODETEXT, memory.get())) return 2;
        memory.release();  // the clipboard's now
        return 0;
    });
    if (rc != 0) return rc;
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
