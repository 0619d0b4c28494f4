// The owners of the Windows handles the program holds for a while. Each
// gives its handle back the one way Windows asks for it, when the owner
// goes, so that no early return or exception can leak one; this is the one
// place that calls ReleaseDC, DeleteDC, DeleteObject, EndPaint, the
// SelectObject that puts the displaced object back, CloseHandle, GlobalFree
// and the uninitialisation of COM and OLE. (A C file's owner is
// base/file.h.) Owners are neither copied nor, unless said, moved.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <utility>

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
class MemoryDc {
public:
    explicit MemoryDc(HDC like) : dc_(CreateCompatibleDC(like)) {}
    ~MemoryDc() {
        if (dc_) DeleteDC(dc_);
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;

    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HDC dc_;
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
// with DeleteObject. Moves; release() hands the object to whoever takes it
// over (SetWindowRgn takes a region, for one).
template <class Handle>
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(Handle handle) : handle_(handle) {}
    ~GdiObject() { reset(); }
    GdiObject(GdiObject&& other) noexcept : handle_(other.release()) {}
    GdiObject& operator=(GdiObject&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    Handle release() { return std::exchange(handle_, nullptr); }
    void reset(Handle handle = nullptr) {
        if (handle_) DeleteObject(handle_);
        handle_ = handle;
    }

private:
    Handle handle_ = nullptr;
};

using Brush = GdiObject<HBRUSH>;
using Bitmap = GdiObject<HBITMAP>;
using Region = GdiObject<HRGN>;
using FontObject = GdiObject<HFONT>;

// A kernel object's handle (a file, a thread, a process), closed with
// CloseHandle. Null and INVALID_HANDLE_VALUE both mean none.
class KernelHandle {
public:
    KernelHandle() = default;
    explicit KernelHandle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    ~KernelHandle() { close(); }
    KernelHandle(KernelHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    KernelHandle& operator=(KernelHandle&& other) noexcept {
        if (this != &other) {
            close();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    KernelHandle(const KernelHandle&) = delete;
    KernelHandle& operator=(const KernelHandle&) = delete;

    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    // Closes now; false when CloseHandle failed (for a file written to, the
    // data may not have reached it), true also when there was no handle.
    bool close() {
        if (!handle_) return true;
        return CloseHandle(std::exchange(handle_, nullptr)) != 0;
    }

private:
    HANDLE handle_ = nullptr;
};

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

// Moveable global memory, freed with GlobalFree unless release() handed it
// to a new owner (the clipboard takes it, for one).
class GlobalMemory {
public:
    explicit GlobalMemory(SIZE_T bytes) : memory_(GlobalAlloc(GMEM_MOVEABLE, bytes)) {}
    ~GlobalMemory() {
        if (memory_) GlobalFree(memory_);
    }
    GlobalMemory(const GlobalMemory&) = delete;
    GlobalMemory& operator=(const GlobalMemory&) = delete;

    HGLOBAL get() const { return memory_; }
    explicit operator bool() const { return memory_ != nullptr; }
    HGLOBAL release() { return std::exchange(memory_, nullptr); }

private:
    HGLOBAL memory_;
};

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
