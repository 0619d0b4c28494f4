// Page 0, the database definition page: the file's identity and the few
// database-wide settings kept in its enciphered block.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace jet::format {

constexpr uint32_t kPageSize = 4096;  // Jet 4 pages; Jet 3 used 2048

struct Header {
    uint8_t version = 0;          // 1 for Jet 4
    uint16_t codePage = 0;        // default code page of the database
    uint32_t databaseKey = 0;     // non-zero: every page after this one is enciphered
    uint32_t sortOrder = 0;       // default text sort order (low 16 bits: the identifier)
    double creationDate = 0;      // as a DateTime value
    std::u16string password;      // empty when the database has none
};

// Reads page 0 of `file`; throws FormatError when it is not a Jet 4 header.
Header readHeader(std::span<const uint8_t> file);

// Applies the header's database key to the pages after page 0, which Jet
// enciphers one by one keyed by the database key mixed with the page number.
void decipherPages(const Header& header, std::span<uint8_t> file);

}  // namespace jet::format
