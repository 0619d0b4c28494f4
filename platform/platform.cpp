#include "platform/platform.h"

#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/owners.h"
#include "platform/program.h"

namespace platform {
namespace {

int defaultMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT flags) {
    return MessageBoxW(owner, text, caption, flags);
}

void defaultShellOpen(const std::wstring& address) {
    // Whatever goes wrong (no browser, no network), the shell shows nothing.
    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof request;
    request.fMask = SEE_MASK_FLAG_NO_UI;
    request.lpVerb = L"open";
    request.lpFile = address.c_str();
    request.nShow = SW_SHOWNORMAL;
    ShellExecuteExW(&request);
}

MessageBoxFunction messageBoxFunction = defaultMessageBox;
ShellOpenFunction shellOpenFunction = defaultShellOpen;

bool startsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        wchar_t c = text[i];
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

BOOL CALLBACK collectEnabled(HWND hwnd, LPARAM windows) {
    return calledByWindows([&] {
        if (IsWindowEnabled(hwnd)) reinterpret_cast<std::vector<HWND>*>(windows)->push_back(hwnd);
        return TRUE;
    });
}

BOOL CALLBACK disableForGood(HWND hwnd, LPARAM) {
    EnableWindow(hwnd, FALSE);
    return TRUE;
}

// A message box has no owner and is modal for the thread, as a task-modal
// box is: the thread's top-level windows that take input are disabled while
// it is up, so that nothing reaches them (no click, no key, no second
// handler inside the one that shows the box), and given back afterwards,
// with the activation.
class ThreadWindowsDisabled {
public:
    ThreadWindowsDisabled() : active_(GetActiveWindow()) {
        EnumThreadWindows(GetCurrentThreadId(), collectEnabled, reinterpret_cast<LPARAM>(&disabled_));
        for (HWND h : disabled_) EnableWindow(h, FALSE);
    }
    ~ThreadWindowsDisabled() {
        for (HWND h : disabled_)
            if (IsWindow(h)) EnableWindow(h, TRUE);
        // The box went while every other window was disabled, so none took
        // the activation from it.
        if (active_ && IsWindow(active_) && IsWindowEnabled(active_) && GetActiveWindow() != active_) {
            SetForegroundWindow(active_);
            SetActiveWindow(active_);
        }
    }
    ThreadWindowsDisabled(const ThreadWindowsDisabled&) = delete;
    ThreadWindowsDisabled& operator=(const ThreadWindowsDisabled&) = delete;

private:
    std::vector<HWND> disabled_;
    HWND active_;
};

}  // namespace

void raiseControl(HWND control) {
    SetWindowPos(control, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

LRESULT sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageW(window, message, wParam, lParam);
}

void setFocus(HWND control) { SetFocus(control); }

void setVisible(HWND control, bool visible) {
    if (!control || isVisible(control) == visible) return;
    HWND focus = GetFocus();
    bool hadFocus = !visible && focus && (focus == control || IsChild(control, focus));
    ShowWindow(control, visible ? SW_SHOWNA : SW_HIDE);
    if (hadFocus) {
        // The window's own focus rule chooses the next control (WM_SETFOCUS).
        HWND top = GetAncestor(control, GA_ROOT);
        if (top) SetFocus(top);
    }
}

bool isVisible(HWND control) { return control && (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0; }

std::wstring readText(HWND window) {
    if (!window) return {};
    int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    int got = GetWindowTextW(window, text.data(), length + 1);
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

int messageBox(std::wstring_view text, UINT flags, const wchar_t* caption) {
    std::wstring owned(text);
    ThreadWindowsDisabled modal;
    return messageBoxFunction(nullptr, owned.c_str(), caption, flags);
}

int finalMessageBox(const wchar_t* text, UINT flags, const wchar_t* caption) noexcept {
    EnumThreadWindows(GetCurrentThreadId(), disableForGood, 0);
    return messageBoxFunction(nullptr, text, caption, flags);
}

// The longest address that Windows' browser takes; the shell's "open" verb
// is not built for longer ones (on some systems it overflows its stack on
// a few thousand characters and takes the program with it).
constexpr size_t kLongestAddress = 2083;

bool webAddressToOpen(std::wstring_view address, std::wstring* opened) {
    size_t start = address.find_first_not_of(L" \t");
    if (start == std::wstring_view::npos) return false;
    std::wstring_view rest = address.substr(start);
    if (rest.size() > kLongestAddress) return false;
    if (!startsWithNoCase(rest, L"http://") && !startsWithNoCase(rest, L"https://")) return false;
    if (opened) opened->assign(rest);
    return true;
}

void openAddress(std::wstring_view address) {
    std::wstring target;
    if (webAddressToOpen(address, &target)) shellOpenFunction(target);
}

bool copyText(HWND owner, std::wstring_view text) {
    GlobalMemory memory((text.size() + 1) * sizeof(wchar_t));
    if (!memory) return false;
    {
        GlobalLockScope<wchar_t> copy(memory.get());
        if (!copy.get()) return false;
        text.copy(copy.get(), text.size());
        copy.get()[text.size()] = L'\0';
    }
    // Opened only once the text is ready, and only emptied once opened, so
    // that a failure anywhere leaves the clipboard with what it held.
    const ClipboardScope clipboard(owner);
    if (!clipboard) return false;
    EmptyClipboard();
    const bool held = SetClipboardData(CF_UNICODETEXT, memory.get()) != nullptr;
    // Once set, the memory belongs to the clipboard.
    if (held) memory.release();
    return held;
}

std::wstring temporaryDirectory() {
    wchar_t buffer[MAX_PATH + 2] = {};
    DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    if (length == 0 || length > MAX_PATH + 1) return {};
    std::wstring path(buffer, length);
    if (path.back() != L'\\') path.push_back(L'\\');
    return path;
}

namespace {

// Windows refuses CREATE_ALWAYS over a read-only, hidden or system file;
// ask first so that the rule holds wherever the open would not say so
// (Wine running as root, for one).
bool writableAttributes(DWORD attributes) {
    return attributes == INVALID_FILE_ATTRIBUTES ||
           !(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
}

}  // namespace

bool writeFile(const std::wstring& path, std::span<const uint8_t> bytes) {
    if (path.empty() || !writableAttributes(GetFileAttributesW(path.c_str()))) return false;
    KernelHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    bool ok = bytes.size() <= MAXDWORD &&
              WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size();
    bool closed = file.close();
    return ok && closed;
}

bool fileHolds(const std::wstring& path, std::span<const uint8_t> bytes) {
    if (path.empty()) return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !writableAttributes(attributes)) return false;
    KernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.get(), &size) || static_cast<uint64_t>(size.QuadPart) != bytes.size())
        return false;
    // In pieces, so that the comparison costs one piece of memory, not a copy.
    std::vector<uint8_t> piece(64 * 1024);
    for (size_t at = 0; at < bytes.size();) {
        const DWORD wanted = static_cast<DWORD>(std::min(piece.size(), bytes.size() - at));
        DWORD got = 0;
        if (!ReadFile(file.get(), piece.data(), wanted, &got, nullptr) || got != wanted ||
            std::memcmp(piece.data(), bytes.data() + at, wanted) != 0)
            return false;
        at += wanted;
    }
    // Nothing after the last byte either (the size could have grown since).
    uint8_t more = 0;
    DWORD got = 0;
    return ReadFile(file.get(), &more, 1, &got, nullptr) && got == 0;
}

std::wstring integerToText(int32_t value) { return std::to_wstring(value); }

MessageBoxFunction setMessageBoxFunction(MessageBoxFunction f) {
    auto old = messageBoxFunction;
    messageBoxFunction = f ? f : defaultMessageBox;
    return old;
}

ShellOpenFunction setShellOpenFunction(ShellOpenFunction f) {
    auto old = shellOpenFunction;
    shellOpenFunction = f ? f : defaultShellOpen;
    return old;
}

}  // namespace platform
