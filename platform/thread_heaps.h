// A heap of its own for each worker thread. Every thread of a process that
// allocates from one heap takes that heap's lock for each block; where the
// heap has no front end that spares it (Windows before Vista left the low
// fragmentation heap off, and Wine has none), workers that each make
// thousands of small blocks a drawing queue on that lock, and more threads
// then read a folder more slowly than one. So the program's operator new
// takes a block from the calling thread's own heap when it has one (the
// process heap otherwise), and operator delete gives a block back to the
// heap it came from, whichever thread frees it.
#pragma once

namespace platform {

// Gives the calling thread a heap of its own, for the blocks it allocates
// until it ends; the heap then waits for the next thread that asks. Heaps
// are never destroyed: blocks made in one may outlive its thread.
class OwnHeapScope {
public:
    OwnHeapScope();
    ~OwnHeapScope();
    OwnHeapScope(const OwnHeapScope&) = delete;
    OwnHeapScope& operator=(const OwnHeapScope&) = delete;

private:
    void* heap_;
};

}  // namespace platform
