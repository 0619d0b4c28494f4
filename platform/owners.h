// The owners of the Windows handles the program holds for a while. Each
// gives its handle back the one way Windows asks for it, when the owner
// goes, so that no early return or exception can leak one; this is the one
// place that calls ReleaseDC, DeleteDC, DeleteObject, EndPaint, the
// SelectObject that puts the displaced object back, CloseHandle, GlobalFree,
// GlobalUnlock, LocalFree, RegCloseKey, DragFinish, FindClose,
// UnhookWindowsHookEx, CloseClipboard, a COM object's Release,
// CoTaskMemFree and the uninitialisation of COM and OLE. A handle that is
// one value is held by the generic owner (base/owner.h) with its kind's
// traits; a scope that needs more than its handle to end (a window's device
// context, a painting, a selection, a lock, the clipboard, COM) has a class
// of its own, neither copied nor moved. (A C file's owner is base/file.h.)
#pragma once

#include "base/owner.h"

#include <windows.h>
#include <ole2.h>
#include <shellapi.h>

namespace platform {

// A device context of a window's client area (GetDC) or of its whole
// window (GetWindowDC), released with ReleaseDC. A null window gives the
// screen's.
class WindowDc {
public:
    enum class Area { Client, WholeWindow };
    explicit WindowDc(HWND hwnd, Area area = Area::Client)
        : hwnd_(hwnd), dc_(area == Area::Client ? GetDC(hwnd) : GetWindowDC(hwnd)) {}
    ~WindowDc() {
        if (dc_) ReleaseDC(hwnd_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;

    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HWND hwnd_;
    HDC dc_;
};

// A memory device context like `like` (null: like the screen), deleted
// with DeleteDC.
struct MemoryDcTraits : base::NullMeansNone<HDC> {
    static bool close(Handle dc) { return DeleteDC(dc) != 0; }
};

class MemoryDc : public base::Owner<MemoryDcTraits> {
public:
    explicit MemoryDc(HDC like) : Owner(CreateCompatibleDC(like)) {}
};

// A window's painting between BeginPaint and EndPaint.
class PaintScope {
public:
    explicit PaintScope(HWND hwnd) : hwnd_(hwnd), dc_(BeginPaint(hwnd, &paint_)) {}
    ~PaintScope() { EndPaint(hwnd_, &paint_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

    HDC get() const { return dc_; }
    // Whether the background is to be erased, and the area to paint.
    bool erase() const { return paint_.fErase != FALSE; }
    const RECT& area() const { return paint_.rcPaint; }

private:
    HWND hwnd_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

// An object selected into a device context while the owner lives; the
// object it displaced is selected back. A null context or object selects
// nothing.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : dc_(dc), displaced_(dc && object ? SelectObject(dc, object) : nullptr) {}
    ~Selection() {
        if (displaced_) SelectObject(dc_, displaced_);
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC dc_;
    HGDIOBJ displaced_;
};

// A GDI object the program made (brush, bitmap, region, font), deleted
// with DeleteObject. release() hands the object to whoever takes it over
// (SetWindowRgn takes a region, for one).
template <class Object>
struct GdiObjectTraits : base::NullMeansNone<Object> {
    static bool close(Object object) { return DeleteObject(object) != 0; }
};

template <class Object>
using GdiObject = base::Owner<GdiObjectTraits<Object>>;
using Brush = GdiObject<HBRUSH>;
using Bitmap = GdiObject<HBITMAP>;
using Region = GdiObject<HRGN>;
using FontObject = GdiObject<HFONT>;

// A HANDLE for which null and INVALID_HANDLE_VALUE both mean none (what
// fails gives one or the other).
struct NullOrInvalidMeansNone {
    using Handle = HANDLE;
    static Handle none() { return nullptr; }
    static bool valid(Handle handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
};

// A kernel object's handle (a file, a thread, a process, an event), closed
// with CloseHandle.
struct KernelHandleTraits : NullOrInvalidMeansNone {
    static bool close(Handle handle) { return CloseHandle(handle) != 0; }
};

using KernelHandle = base::Owner<KernelHandleTraits>;
// A critical section: a lock between the program's threads, deleted with
// DeleteCriticalSection. Lock holds it for a scope.
class CriticalSection {
public:
    CriticalSection() { InitializeCriticalSection(&section_); }
    ~CriticalSection() { DeleteCriticalSection(&section_); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

private:
    friend class Lock;
    CRITICAL_SECTION section_;
};

class Lock {
public:
    explicit Lock(CriticalSection& section) : section_(section) { EnterCriticalSection(&section_.section_); }
    ~Lock() { LeaveCriticalSection(&section_.section_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    CriticalSection& section_;
};

// A listing of a folder's entries (FindFirstFileW), ended with FindClose.
struct FolderListingTraits : NullOrInvalidMeansNone {
    static bool close(Handle handle) { return FindClose(handle) != 0; }
};

using FolderListing = base::Owner<FolderListingTraits>;

// Moveable global memory, freed with GlobalFree unless release() handed it
// to a new owner (the clipboard takes it, for one).
struct GlobalMemoryTraits : base::NullMeansNone<HGLOBAL> {
    static bool close(Handle memory) { return GlobalFree(memory) == nullptr; }
};

class GlobalMemory : public base::Owner<GlobalMemoryTraits> {
public:
    explicit GlobalMemory(SIZE_T bytes) : Owner(GlobalAlloc(GMEM_MOVEABLE, bytes)) {}
};

// Memory the system allocated for the program with LocalAlloc (the array
// of CommandLineToArgvW, for one), freed with LocalFree.
template <class Pointer>
struct LocalMemoryTraits : base::NullMeansNone<Pointer> {
    static bool close(Pointer memory) { return LocalFree(reinterpret_cast<HLOCAL>(memory)) == nullptr; }
};

template <class Pointer>
using LocalMemory = base::Owner<LocalMemoryTraits<Pointer>>;

// An open registry key, closed with RegCloseKey.
struct RegistryKeyTraits : base::NullMeansNone<HKEY> {
    static bool close(Handle key) { return RegCloseKey(key) == ERROR_SUCCESS; }
};

using RegistryHandle = base::Owner<RegistryKeyTraits>;

// The files a WM_DROPFILES carries, given back to the shell with
// DragFinish, as the receiver of the message must.
struct DropTraits : base::NullMeansNone<HDROP> {
    static bool close(Handle drop) {
        DragFinish(drop);
        return true;
    }
};

using DropHandle = base::Owner<DropTraits>;

// A search of a folder (FindFirstFileW), ended with FindClose.
struct FindTraits : NullOrInvalidMeansNone {
    static bool close(Handle find) { return FindClose(find) != 0; }
};

using FindHandle = base::Owner<FindTraits>;

// A hook procedure in a hook chain (SetWindowsHookExW), taken out with
// UnhookWindowsHookEx.
struct WindowsHookTraits : base::NullMeansNone<HHOOK> {
    static bool close(Handle hook) { return UnhookWindowsHookEx(hook) != 0; }
};

using WindowsHook = base::Owner<WindowsHookTraits>;

// Global memory locked while the owner lives (GlobalLock, GlobalUnlock).
template <class T>
class GlobalLockScope {
public:
    explicit GlobalLockScope(HGLOBAL memory)
        : memory_(memory), data_(memory ? static_cast<T*>(GlobalLock(memory)) : nullptr) {}
    ~GlobalLockScope() {
        if (data_) GlobalUnlock(memory_);
    }
    GlobalLockScope(const GlobalLockScope&) = delete;
    GlobalLockScope& operator=(const GlobalLockScope&) = delete;

    T* get() const { return data_; }

private:
    HGLOBAL memory_;
    T* data_;
};

// The clipboard opened for `owner` while the scope lives (OpenClipboard,
// CloseClipboard); closed only when it opened.
class ClipboardScope {
public:
    explicit ClipboardScope(HWND owner) : open_(OpenClipboard(owner) != 0) {}
    ~ClipboardScope() {
        if (open_) CloseClipboard();
    }
    ClipboardScope(const ClipboardScope&) = delete;
    ClipboardScope& operator=(const ClipboardScope&) = delete;

    explicit operator bool() const { return open_; }

private:
    bool open_;
};

// A COM object's interface, released with Release when the owner goes.
template <class Interface>
struct ComObjectTraits : base::NullMeansNone<Interface*> {
    static bool close(Interface* object) {
        object->Release();
        return true;
    }
};

template <class Interface>
using ComObject = base::Owner<ComObjectTraits<Interface>>;

// Memory that COM's task allocator handed out (a shell item's path, an
// item id list), freed with CoTaskMemFree.
template <class Pointer>
struct TaskMemoryTraits : base::NullMeansNone<Pointer> {
    static bool close(Pointer memory) {
        CoTaskMemFree(memory);
        return true;
    }
};

template <class Pointer>
using TaskMemory = base::Owner<TaskMemoryTraits<Pointer>>;

// COM (apartment-threaded) or OLE initialised for the thread while the
// owner lives; uninitialised only when this owner's initialisation
// succeeded, so that the calls stay balanced whoever initialised first.
class ComScope {
public:
    ComScope() : up_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComScope() {
        if (up_) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool up_;
};

class OleScope {
public:
    OleScope() : up_(SUCCEEDED(OleInitialize(nullptr))) {}
    ~OleScope() {
        if (up_) OleUninitialize();
    }
    OleScope(const OleScope&) = delete;
    OleScope& operator=(const OleScope&) = delete;

private:
    bool up_;
};

}  // namespace platform
