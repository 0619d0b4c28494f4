/*
 * Turns a shell drop, the command line or a folder tree into lists of paths, and reads files into
 * memory. commandLineFiles filters what commandLineArguments splits; readWholeFile and
 * readFileStart both go through readStart and differ in the limit they pass. A query that fails
 * yields an empty or shorter list, while a failed read is told in its FileBytes. No state is kept
 * between calls.
 */
#include "platform/dropped_files.h"
#include "platform/owners.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

namespace platform {

namespace {

// A folder's entries, one by one.
class FolderEntries {
public:
    explicit FolderEntries(const std::wstring& folder)
        : find_(FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoStandard, &entry_, FindExSearchNameMatch, nullptr,
                                 0)) {}
    // The entry at hand, or null once the listing is over.
    const WIN32_FIND_DATAW* entry() const { return find_ && !over_ ? &entry_ : nullptr; }
    // Needs an entry at hand. Whatever makes FindNextFileW fail ends the listing, not just the end
    // of the folder.
    void next() { over_ = !FindNextFileW(find_.get(), &entry_); }

private:
    // Declared before find_ because members are initialised in this order: the other way round,
    // this {} would wipe the first entry that FindFirstFileExW had just written.
    WIN32_FIND_DATAW entry_{};
    FolderListing find_;
    bool over_ = false;
};

// `text` ends in `ending`, an ASCII text, letter case aside.
bool endsWithAsciiFolded(std::wstring_view text, std::wstring_view ending) {
    if (text.size() < ending.size()) return false;
    const auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c + (L'a' - L'A')) : c; };
    // The size check above keeps this subtraction from wrapping. For "A.DWG" and ".dwg" the tail
    // starts at 5 - 4 = 1 and is ".DWG", which matches once folded.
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
        // Without a buffer the call returns the length less its NUL, so the buffer below is one
        // longer: a path of 10 characters gets 11 and is cut back to 10.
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
    // The strings lie in the same block as the array, so they are copied out before the owner
    // frees it.
    const LocalMemory<wchar_t**> arguments(CommandLineToArgvW(GetCommandLineW(), &count));
    std::vector<std::wstring> out;
    if (!arguments) return out;
    for (int i = 1; i < count; ++i) out.emplace_back(arguments.get()[i]);
    return out;
}

bool isFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has the folder bit set too, so without the first test a missing path
    // would pass for a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool isFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::wstring> filesUnder(const std::wstring& folder) {
    std::vector<std::wstring> files;
    // Folders still to be listed; a stack in place of recursion, so a deep tree does not use up
    // the call stack.
    std::vector<std::wstring> folders = {folder};
    while (!folders.empty()) {
        std::wstring at = std::move(folders.back());
        folders.pop_back();
        while (!at.empty() && (at.back() == L'\\' || at.back() == L'/')) at.pop_back();
        for (FolderEntries listing(at); const WIN32_FIND_DATAW* entry = listing.entry(); listing.next()) {
            const std::wstring_view name = entry->cFileName;
            if (name == L"." || name == L"..") continue;
            // `at` has lost its final slashes by now, so a start at "C:\" gives "C:" and then
            // "C:\name" with a single backslash.
            std::wstring path = at + L"\\" + std::wstring(name);
            if (!(entry->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                files.push_back(std::move(path));
            else if (!(entry->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                folders.push_back(std::move(path));  // a link may lead back up: not followed
        }
    }
    return files;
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
        // The measured length counts the NUL, the one returned on success does not: "C:\a.dwg"
        // measures 9, then returns 8. A result of `length` or more therefore means that the path
        // did not fit.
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
    // A 10-byte file with a count of 4 gets 4 bytes. readWholeFile passes its limit as the count
    // as well, so a file that passed the check above gets its full size here.
    out.bytes.resize(static_cast<size_t>(std::min(out.size, count)));
    size_t done = 0;
    while (done < out.bytes.size()) {
        // 40 MiB are asked for as 16, 16 and 8 MiB; a read that returns less than it was asked for
        // is made up by the next turn.
        const DWORD want = static_cast<DWORD>(std::min<size_t>(out.bytes.size() - done, kReadChunk));
        DWORD got = 0;
        if (!ReadFile(file.get(), out.bytes.data() + done, want, &got, nullptr)) {
            out.error = GetLastError();
            // Drops what was read so far, so that an error does not come with part of a file.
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
