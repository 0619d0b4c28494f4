#include "platform/dropped_files.h"
#include "platform/owners.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace platform {

namespace {

// `text` ends in `ending`, an ASCII text, letter case aside.
bool endsWithAsciiFolded(std::wstring_view text, std::wstring_view ending) {
    if (text.size() < ending.size()) return false;
    const auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c + (L'a' - L'A')) : c; };
    const std::wstring_view tail = text.substr(text.size() - ending.size());
    return std::equal(tail.begin(), tail.end(), ending.begin(),
                      [&](wchar_t a, wchar_t b) { return lower(a) == lower(b); });
}

// What one read asks for: below 4 GiB, so that a DWORD holds it.
constexpr DWORD kReadChunk = 1u << 24;

}  // namespace

void acceptDroppedFiles(HWND window) { DragAcceptFiles(window, TRUE); }

std::vector<std::wstring> DroppedFiles::paths() const {
    std::vector<std::wstring> paths;
    if (!drop_) return paths;
    const UINT count = DragQueryFileW(drop_.get(), 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop_.get(), i, nullptr, 0);
        if (length == 0) continue;
        std::wstring path(static_cast<size_t>(length) + 1, L'\0');
        const UINT got = DragQueryFileW(drop_.get(), i, path.data(), length + 1);
        path.resize(got <= length ? got : length);
        paths.push_back(std::move(path));
    }
    return paths;
}

std::vector<std::wstring> commandLineArguments() {
    int count = 0;
    const LocalMemory<wchar_t**> arguments(CommandLineToArgvW(GetCommandLineW(), &count));
    std::vector<std::wstring> out;
    if (!arguments) return out;
    for (int i = 1; i < count; ++i) out.emplace_back(arguments.get()[i]);
    return out;
}

std::vector<std::wstring> commandLineFiles(std::initializer_list<std::wstring_view> extensions) {
    std::vector<std::wstring> out;
    for (const std::wstring& argument : commandLineArguments()) {
        if (argument.empty()) continue;
        const bool exists = GetFileAttributesW(argument.c_str()) != INVALID_FILE_ATTRIBUTES;
        const bool named = std::any_of(extensions.begin(), extensions.end(), [&](std::wstring_view extension) {
            return endsWithAsciiFolded(argument, extension);
        });
        if (!exists && !named) continue;
        const DWORD length = GetFullPathNameW(argument.c_str(), 0, nullptr, nullptr);
        std::wstring full(length, L'\0');
        const DWORD got = length ? GetFullPathNameW(argument.c_str(), length, full.data(), nullptr) : 0;
        if (got == 0 || got >= length) {
            out.push_back(argument);  // kept as given: the read then says why it fails
            continue;
        }
        full.resize(got);
        out.push_back(std::move(full));
    }
    return out;
}

namespace {

// Up to `count` bytes from the start of `path`, and its size; `limit`, when
// given, refuses a larger file unread.
FileBytes readStart(const std::wstring& path, uint64_t count, uint64_t limit) {
    FileBytes out;
    const KernelHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) {
        out.error = GetLastError();
        return out;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) {
        out.error = GetLastError();
        return out;
    }
    out.size = size.QuadPart < 0 ? 0 : static_cast<uint64_t>(size.QuadPart);
    if (size.QuadPart < 0 || out.size > limit) {
        out.tooLarge = true;
        return out;
    }
    out.bytes.resize(static_cast<size_t>(std::min(out.size, count)));
    size_t done = 0;
    while (done < out.bytes.size()) {
        const DWORD want = static_cast<DWORD>(std::min<size_t>(out.bytes.size() - done, kReadChunk));
        DWORD got = 0;
        if (!ReadFile(file.get(), out.bytes.data() + done, want, &got, nullptr)) {
            out.error = GetLastError();
            out.bytes.clear();
            return out;
        }
        if (got == 0) break;  // the file shrank while it was read
        done += got;
    }
    out.bytes.resize(done);
    return out;
}

}  // namespace

FileBytes readWholeFile(const std::wstring& path, uint64_t limit) { return readStart(path, limit, limit); }

FileBytes readFileStart(const std::wstring& path, uint64_t count) { return readStart(path, count, UINT64_MAX); }

}  // namespace platform
