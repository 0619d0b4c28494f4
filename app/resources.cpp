/*
 * Hands out the module's embedded RCDATA as raw bytes, or as UTF-16 text by passing those bytes
 * through the converter; missing or empty data gives an empty result.
 */
#include "app/resources.h"

#include <windows.h>

#include <climits>

namespace morvane::app {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::span<const uint8_t> resourceBytes(int id) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id), RT_RCDATA);
    HGLOBAL block = info ? LoadResource(module, info) : nullptr;
    const void* data = block ? LockResource(block) : nullptr;
    if (!data) return {};
    // The span points into the loaded module itself, so nothing is copied and nothing has to be
    // freed.
    return {static_cast<const uint8_t*>(data), SizeofResource(module, info)};
}

std::wstring loadTextResource(int id) {
    auto bytes = resourceBytes(id);
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Left in, the mark would become a U+FEFF at the head of the text.
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    return utf16FromUtf8(text);
}

std::wstring utf16FromUtf8(std::string_view utf8) {
    // The Windows call takes an int length and fails on zero, so both cases leave before the cast.
    if (utf8.empty() || utf8.size() > INT_MAX) return {};
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    if (length <= 0) return {};
    std::wstring text(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, text.data(), length);
    return text;
}

}  // namespace morvane::app
