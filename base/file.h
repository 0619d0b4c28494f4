// The owner of an open C file: closed with fclose when the owner goes, so
// that no early return or exception leaves a file open. The one place that
// calls fclose.
#pragma once

#include <cstdio>
#include <utility>

namespace base {

class File {
public:
    File() = default;
    // Takes `file` (null: none).
    explicit File(std::FILE* file) : file_(file) {}
    ~File() { close(); }
    File(File&& other) noexcept : file_(std::exchange(other.file_, nullptr)) {}
    File& operator=(File&& other) noexcept {
        if (this != &other) {
            close();
            file_ = std::exchange(other.file_, nullptr);
        }
        return *this;
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    static File open(const char* path, const char* mode) { return File(std::fopen(path, mode)); }

    std::FILE* get() const { return file_; }
    explicit operator bool() const { return file_ != nullptr; }

    // Closes now; false when the close failed (data still buffered is then
    // lost), true also when there was no file.
    bool close() {
        if (!file_) return true;
        return std::fclose(std::exchange(file_, nullptr)) == 0;
    }

private:
    std::FILE* file_ = nullptr;
};

}  // namespace base
