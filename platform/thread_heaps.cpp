#include "platform/thread_heaps.h"

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "platform/owners.h"

namespace platform {

namespace {

// Every block begins with the heap it came from. Two pointers keep the
// block's alignment what HeapAlloc gives (8 bytes on 32-bit Windows, 16 on
// 64-bit).
constexpr size_t kHeader = 2 * sizeof(void*);

// The thread slot that holds a thread's own heap, allocated by the first
// thread that asks for one; until then every block is the process heap's.
std::atomic<DWORD> heapSlot{TLS_OUT_OF_INDEXES};

HANDLE threadHeap() {
    const DWORD slot = heapSlot.load(std::memory_order_acquire);
    if (slot == TLS_OUT_OF_INDEXES) return GetProcessHeap();
    // TlsGetValue clears the thread's last error, which a caller may be
    // about to read.
    const DWORD error = GetLastError();
    HANDLE heap = TlsGetValue(slot);
    SetLastError(error);
    return heap ? heap : GetProcessHeap();
}

// The heaps of threads that ended, for the next thread that asks.
struct Spare {
    CriticalSection lock;
    std::vector<HANDLE> heaps;
};

Spare& spare() {
    static Spare s;
    return s;
}

DWORD slotForHeaps() {
    static const DWORD slot = TlsAlloc();
    heapSlot.store(slot, std::memory_order_release);
    return slot;
}

}  // namespace

OwnHeapScope::OwnHeapScope() : heap_(nullptr) {
    const DWORD slot = slotForHeaps();
    if (slot == TLS_OUT_OF_INDEXES) return;
    {
        Spare& s = spare();
        Lock held(s.lock);
        if (!s.heaps.empty()) {
            heap_ = s.heaps.back();
            s.heaps.pop_back();
        }
    }
    if (!heap_) heap_ = HeapCreate(0, 0, 0);
    // The vector's own block is the process heap's: this thread has no
    // heap of its own yet.
    if (heap_) TlsSetValue(slot, heap_);
}

OwnHeapScope::~OwnHeapScope() {
    if (!heap_) return;
    TlsSetValue(heapSlot.load(std::memory_order_acquire), nullptr);
    Spare& s = spare();
    Lock held(s.lock);
    try {
        s.heaps.push_back(heap_);
    } catch (...) {
        // No room to keep it: it stays as it is, its blocks valid.
    }
}

}  // namespace platform

void* operator new(size_t size) {
    if (size > SIZE_MAX - platform::kHeader) throw std::bad_alloc();
    for (;;) {
        const HANDLE heap = platform::threadHeap();
        if (void** block = static_cast<void**>(HeapAlloc(heap, 0, size + platform::kHeader))) {
            block[0] = heap;
            return reinterpret_cast<char*>(block) + platform::kHeader;
        }
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void operator delete(void* p) noexcept {
    if (!p) return;
    void** block = reinterpret_cast<void**>(static_cast<char*>(p) - platform::kHeader);
    HeapFree(static_cast<HANDLE>(block[0]), 0, block);
}

void operator delete(void* p, size_t) noexcept { operator delete(p); }
