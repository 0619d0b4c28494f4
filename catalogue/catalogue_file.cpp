#include "catalogue/catalogue_file.h"

#include <windows.h>

#include "app/platform.h"
#include "resources/resource_ids.h"

namespace morvane::catalogue {

std::span<const uint8_t> catalogueDatabase() {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(IDR_CATALOGUE_DATABASE), MAKEINTRESOURCEW(10));
    if (!info) return {};
    HGLOBAL block = LoadResource(module, info);
    const void* data = block ? LockResource(block) : nullptr;
    if (!data) return {};
    return {static_cast<const uint8_t*>(data), SizeofResource(module, info)};
}

std::wstring CatalogueFilePath() { return app::temporaryDirectory() + L"\\mrvn.mdb"; }

bool ExtractCatalogue(const std::wstring& path) {
    if (path.empty()) return false;
    auto block = catalogueDatabase();
    if (block.empty()) return false;
    return app::writeFile(path, block);
}

}  // namespace morvane::catalogue
