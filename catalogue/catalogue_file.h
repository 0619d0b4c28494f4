// The catalogue database carried inside the program and its copy in the
// temporary directory.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace catalogue {

// The database file, byte for byte, as the program carries it.
std::span<const uint8_t> catalogueDatabase();

// The temporary directory followed by "\mrvn.mdb". The directory already ends
// in "\", so the path has a doubled separator, which Windows reads as one;
// both the extraction and the connection use it exactly as formed.
std::wstring CatalogueFilePath();

// Writes catalogueDatabase() to `path`: true only when all of it was written
// and the file closed, or when the file there already held exactly those
// bytes (and was not read-only), which it then keeps. Any other file that
// another handle holds open, or that is read-only, stays as it was.
bool ExtractCatalogue(const std::wstring& path);

}  // namespace catalogue
