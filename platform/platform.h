// The Windows services that windows and handlers call.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// The caption every program message box carries unless it names its own.
inline constexpr wchar_t kDefaultMessageCaption[] = L"信息：";

// Puts `control` on top of its siblings without moving, sizing or activating it.
void raiseControl(HWND control);

// SendMessage; with (WM_NCLBUTTONDOWN, HTCAPTION, 0) it runs the move loop
// until the left button is released.
LRESULT sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Moves the keyboard focus to `control`.
void setFocus(HWND control);

// Shows or hides a control at once; a hidden control that had the focus
// hands it to its window, whose focus rule picks the next control.
void setVisible(HWND control, bool visible);
bool isVisible(HWND control);

// A text read from a window or control: always a fresh copy.
std::wstring readText(HWND window);

// A message box with no owner window, modal for the thread: while it is up
// the thread's other top-level windows are disabled, and afterwards those
// that were enabled are enabled again and the active one is active again.
// MB_SYSTEMMODAL keeps it above every other window as well. A null caption
// gives the platform's default.
int messageBox(std::wstring_view text, UINT flags, const wchar_t* caption = kDefaultMessageCaption);

// The same box as the program's last act, for the fatal-error path: it
// needs no memory, and the windows stay disabled.
int finalMessageBox(const wchar_t* text, UINT flags, const wchar_t* caption) noexcept;

// Hands a web address to the shell's "open" verb. Leading blanks are
// skipped; only texts that then begin with "http://" or "https://" (any
// letter case) and are no longer than an address can be (2,083
// characters) are opened, so an address read from a file that another
// program could have written never starts a program nor overruns the
// shell. The outcome is not examined.
void openAddress(std::wstring_view address);

// True when openAddress would hand `address` to the shell; `opened` then
// receives the text it would hand over.
bool webAddressToOpen(std::wstring_view address, std::wstring* opened = nullptr);

// Replaces what the clipboard holds with `text` as Unicode text, the
// clipboard then owned by `owner`. False when the clipboard stays as it was.
bool copyText(HWND owner, std::wstring_view text);

// The temporary directory, always ending in "\"; empty when the lookup fails.
std::wstring temporaryDirectory();

// Creates or truncates `path` with exclusive access and writes `bytes` in one
// write. True only when everything was written and the file closed.
bool writeFile(const std::wstring& path, std::span<const uint8_t> bytes);

// True when `path` is a file that writeFile would write (not read-only,
// hidden or system) and holds exactly `bytes`, every byte compared; read
// with writers shut out, so that nothing changes it while it is compared.
bool fileHolds(const std::wstring& path, std::span<const uint8_t> bytes);

// Decimal, minus sign when negative, no grouping.
std::wstring integerToText(int32_t value);

// Replaceable for tests: the function behind messageBox and openAddress.
using MessageBoxFunction = int (*)(HWND, const wchar_t*, const wchar_t*, UINT);
using ShellOpenFunction = void (*)(const std::wstring& address);
MessageBoxFunction setMessageBoxFunction(MessageBoxFunction f);
ShellOpenFunction setShellOpenFunction(ShellOpenFunction f);

}  // namespace platform
