/*
 * Finds RCDATA resources in the process's own executable and hands them out as raw bytes or as
 * decoded text.
 */
#include "platform/resources.h"

#include <windows.h>

#include "base/text.h"

namespace platform {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::span<const uint8_t> resourceBytes(int id) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id), RT_RCDATA);
    HGLOBAL block = info ? LoadResource(module, info) : nullptr;
    const void* data = block ? LockResource(block) : nullptr;
    if (!data) return {};
    // The span points into the loaded module itself, so nothing is copied and the caller must not
    // free it.
    return {static_cast<const uint8_t*>(data), SizeofResource(module, info)};
}

std::wstring loadTextResource(int id) {
    auto bytes = resourceBytes(id);
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Bytes EF BB BF 41 become just "A"; a mark further on stays.
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    return base::toWide(base::fromUtf8(text));
}

}  // namespace platform
