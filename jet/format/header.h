// Page 0, the database definition page: the file's identity and the few
// database-wide settings kept in its enciphered block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace jet::format {

constexpr uint32_t kPageSize = 4096;  // Jet 4 pages; Jet 3 used 2048

// Where page 0 keeps what it holds; the writer lays the page out by the same
// numbers.
namespace header_layout {
constexpr uint8_t kMagic[4] = {0x00, 0x01, 0x00, 0x00};
constexpr size_t kEngineNameOffset = 0x04;
constexpr char kJetEngineName[] = "Standard Jet DB";  // 15 characters, then a zero
constexpr char kAceEngineName[] = "Standard ACE DB";
constexpr size_t kEngineNameLength = 15;
constexpr size_t kVersionOffset = 0x14;
constexpr uint8_t kJet4Version = 0x01;

// The block from 0x18 is enciphered with a fixed key that every engine
// shares; it hides the settings below from a casual look, nothing more.
constexpr size_t kCipherStart = 0x18;
constexpr size_t kCipherLength = 128;
constexpr uint8_t kHeaderKey[4] = {0xC7, 0xDA, 0x39, 0x6B};

constexpr size_t kCodePageOffset = 0x3C;
constexpr size_t kDatabaseKeyOffset = 0x3E;  // zero: the pages after page 0 are stored as they are
constexpr size_t kPasswordOffset = 0x42;     // masked with the whole days of the creation date
constexpr size_t kPasswordLength = 40;
constexpr size_t kSortOrderOffset = 0x6E;
constexpr size_t kCreationDateOffset = 0x72;
}  // namespace header_layout

struct Header {
    uint8_t version = 0;       // 1 for Jet 4
    uint16_t codePage = 0;     // default code page of the database
    uint32_t databaseKey = 0;  // non-zero: every page after this one is enciphered
    uint32_t sortOrder = 0;    // default text sort order (low 16 bits: the identifier)
    double creationDate = 0;   // as a DateTime value
    std::u16string password;   // empty when the database has none
};

// Reads page 0 of `file`; throws FormatError when it is not a Jet 4 header.
Header readHeader(std::span<const uint8_t> file);
// The same from page 0 alone and the length of the whole file.
Header readHeader(std::span<const uint8_t> firstPage, uint64_t fileSize);

// Applies the header's database key to the pages after page 0, which Jet
// enciphers one by one keyed by the database key mixed with the page number.
void decipherPages(const Header& header, std::span<uint8_t> file);
// The same for one page, `number` its place in the file.
void decipherPage(const Header& header, uint32_t number, std::span<uint8_t> page);

}  // namespace jet::format
