// The one owner of a handle of any kind: it gives its handle back when it
// goes, so that no early return or exception can leak one. What a kind of
// handle is, which value means none and how it is given back are the kind's
// traits; each kind is then one line (platform/owners.h for Windows'
// handles, base/file.h for a C file):
//
//   struct Traits {
//       using Handle = ...;
//       static Handle none();              // the value that holds nothing
//       static bool valid(Handle handle);  // false for every value meaning none
//       static bool close(Handle handle);  // gives a valid handle back; false on failure
//   };
//
// A kind whose none is the null pointer derives its first three from
// NullMeansNone. An owner is moved, never copied; release() hands the handle
// to whoever takes it over.
#pragma once

#include <cstdlib>
#include <utility>

namespace base {

template <class Pointer>
struct NullMeansNone {
    using Handle = Pointer;
    static Handle none() { return nullptr; }
    static bool valid(Handle handle) { return handle != nullptr; }
};

template <class Traits>
class Owner {
public:
    using Handle = typename Traits::Handle;

    Owner() = default;
    // Takes `handle`; any value that means none is kept as none().
    explicit Owner(Handle handle) : handle_(Traits::valid(handle) ? handle : Traits::none()) {}
    ~Owner() { close(); }
    Owner(Owner&& other) noexcept : handle_(other.release()) {}
    Owner& operator=(Owner&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

    Handle get() const { return handle_; }
    explicit operator bool() const { return Traits::valid(handle_); }

    // The handle, no longer owned.
    Handle release() { return std::exchange(handle_, Traits::none()); }
    // Gives back the handle held, then holds `handle`.
    void reset(Handle handle = Traits::none()) {
        close();
        handle_ = Traits::valid(handle) ? handle : Traits::none();
    }
    // Gives the handle back now; false when that failed (for a file written
    // to, the data may not have reached it), true also when there was none.
    bool close() {
        if (!Traits::valid(handle_)) return true;
        return Traits::close(std::exchange(handle_, Traits::none()));
    }

private:
    Handle handle_ = Traits::none();
};

// Memory from malloc (or a C library that allocates with it), freed with
// free.
template <class T>
struct MallocTraits : NullMeansNone<T*> {
    static bool close(T* handle) {
        std::free(handle);
        return true;
    }
};

template <class T>
using MallocMemory = Owner<MallocTraits<T>>;

}  // namespace base
