#include "catalogue/catalogue_file.h"

#include "platform/platform.h"
#include "platform/resources.h"
#include "resources/resource_ids.h"

namespace catalogue {

std::span<const uint8_t> catalogueDatabase() { return platform::resourceBytes(IDR_CATALOGUE_DATABASE); }

std::wstring CatalogueFilePath() { return platform::temporaryDirectory() + L"\\mrvn.mdb"; }

bool ExtractCatalogue(const std::wstring& path) {
    if (path.empty()) return false;
    auto block = catalogueDatabase();
    if (block.empty()) return false;
    // A copy left by an earlier start is kept only when every byte is the
    // program's own: writing the megabyte again costs more than reading it.
    return platform::fileHolds(path, block) || platform::writeFile(path, block);
}

}  // namespace catalogue
