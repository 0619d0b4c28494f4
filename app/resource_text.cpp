/*
 * Copies a UTF-8 resource of the running module into a UTF-16 string, converting twice: once to
 * measure, once to fill.
 */
#include "app/resource_text.h"

#include <windows.h>

namespace morvane::app {

std::wstring loadTextResource(int id) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));
    HGLOBAL block = info ? LoadResource(module, info) : nullptr;
    const char* bytes = block ? static_cast<const char*>(LockResource(block)) : nullptr;
    int size = info ? static_cast<int>(SizeofResource(module, info)) : 0;
    // MultiByteToWideChar rejects a zero length, so an empty resource ends here like a missing
    // one.
    if (!bytes || size <= 0) return {};
    int length = MultiByteToWideChar(CP_UTF8, 0, bytes, size, nullptr, 0);
    std::wstring text(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes, size, text.data(), length);
    return text;
}

}  // namespace morvane::app
