// Damaged files: every fault gives FormatError with a message that says what
// is wrong and where; none crashes, hangs or reads outside the file (the
// sanitizer build checks the last two).
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "jet/format/database.h"
#include "tests/jet/fixture.h"
#include "tests/jet/support.h"

using tests::jet::Bytes;
using tests::jet::pointer;
using tests::jet::put16;
using tests::jet::put32;

namespace {

// Pages of the sample database.
constexpr size_t P = tests::jet::kPageSize;
// These are page numbers, not offsets: page n begins at byte n * P. The long value chain also uses
// the page after kLval1, written kLval1 + 1 below.
constexpr uint32_t kUsage = 1, kCatalogDef = 2, kCatalogData = 3, kFontsDef = 4, kPageA = 5, kPageB = 6, kLval1 = 7;
// Column blocks are 25 bytes each, with the type at +0, the number at +5, the flags at +15 and the
// maximum length at +23. The length of the second column, Name, is thus at 75 + 25 + 23 = 123 in
// the page. The catalogue's blocks begin at 63 directly, so its names follow six blocks at 63 + 6
// * 25 = 213.
constexpr size_t kFontsColumns = 63 + 12;  // one index statistics entry before the column blocks

// Gives the offset of a row in the whole file, not in its page. The slots begin at byte 14 of the
// page, two bytes each, low byte first; the mask keeps the low 13 bits and drops the flags above
// them, so a slot of 0x4F80 gives 0x0F80. It therefore works for deleted and moved rows too.
size_t rowAt(const Bytes& b, uint32_t page, int row) {
    return page * P + ((b[page * P + 14 + 2 * row] | b[page * P + 15 + 2 * row] << 8) & 0x1FFF);
}
// Rows are laid down from the end of the page towards its head, so row 0 ends where the page ends
// and each later row ends where the one before it starts. The result is one past the row's last
// byte.
size_t rowEnd(const Bytes& b, uint32_t page, int row) { return row == 0 ? (page + 1) * P : rowAt(b, page, row - 1); }
// Replaces the whole slot, flags included, and takes an offset within the page. A caller that
// keeps the row in place must subtract page * P from rowAt and add the flag it wants.
void setSlot(Bytes& b, uint32_t page, int row, uint16_t v) { put16(b, page * P + 14 + 2 * row, v); }

// Opens and reads everything; the error text, or "" when it all read.
std::string readError(const Bytes& bytes) {
    // Opening and reading both stand inside the try, since a fault may show at either step. Only
    // FormatError is turned into text; any other exception escapes to the calling test and fails
    // it.
    try {
        jet::Database db(bytes);
        tests::jet::readEverything(db);
        return "";
    } catch (const jet::FormatError& e) {
        return e.what();
    }
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores. The damage works in place on a fresh copy of the sample, so the entries do not
// depend on each other.
struct Fault {
    const char* name;
    std::function<void(Bytes&)> damage;
    const char* message;  // a fragment of the expected message
};

// Offsets counted back from rowEnd follow the tail of a row: the null mask, a two-byte count of
// variable values, then their two-byte offsets running backwards. With 15 columns the mask takes 2
// bytes, so slot 0 is at -6, slot 1 at -8, slot 2 at -10 and the end of data at -14. Row 4 of page
// A has 3 columns and a mask of 1 byte, hence its "- 1 - 2".
const Fault kFaults[] = {
    {"empty_file", [](Bytes& b) { b.clear(); }, "too short"},
    {"wrong_magic", [](Bytes& b) { b[1] = 0; }, "not a Jet database"},
    {"other_engine", [](Bytes& b) { b[4] = 'X'; }, "Standard Jet DB"},
    {"ace_engine", [](Bytes& b) { std::copy_n("Standard ACE DB", 15, b.begin() + 4); }, "ACE"},
    {"jet3_version", [](Bytes& b) { b[0x14] = 0; }, "Jet 3"},
    {"unknown_version", [](Bytes& b) { b[0x14] = 7; }, "version 7 is not Jet 4"},
    {"partial_last_page", [](Bytes& b) { b.pop_back(); }, "whole number"},
    {"truncated_before_catalogue", [](Bytes& b) { b.resize(2 * P); }, "points to page 2"},
    {"truncated_before_table", [](Bytes& b) { b.resize(4 * P); }, "points to page 4"},
    {"catalogue_definition_wrong_type", [](Bytes& b) { b[kCatalogDef * P] = 0x01; }, "page 2: table definition"},
    {"catalogue_definition_loops", [](Bytes& b) { put32(b, kCatalogDef * P + 4, kCatalogDef); }, "loop back to page 2"},
    {"catalogue_definition_past_end", [](Bytes& b) { put32(b, kCatalogDef * P + 4, 4000); }, "page 4000"},
    {"catalogue_column_count", [](Bytes& b) { put16(b, kCatalogDef * P + 45, 300); }, "column count 300"},
    {"catalogue_column_count_overruns",
     [](Bytes& b) {
         // 200 blocks of 25 bytes need 5000 bytes, more than one page holds, so the columns run
         // past the end of the definition.
         put16(b, kCatalogDef * P + 41, 200);
         put16(b, kCatalogDef * P + 45, 200);
     },
     "table definition on page 2"},
    {"catalogue_name_length", [](Bytes& b) { put16(b, kCatalogDef * P + 63 + 6 * 25, 0xFFF0); }, "column name"},
    {"catalogue_lacks_id_column", [](Bytes& b) { put16(b, kCatalogDef * P + 63 + 6 * 25 + 2, 'X'); }, "no column Id"},
    {"catalogue_table_type", [](Bytes& b) { b[kCatalogDef * P + 40] = 0x11; }, "unknown table type"},
    {"usage_map_row_missing", [](Bytes& b) { put32(b, kCatalogDef * P + 55, pointer(kUsage, 200)); }, "row 200"},
    {"usage_map_type", [](Bytes& b) { b[rowAt(b, kUsage, 0)] = 9; }, "unknown usage map type 9"},
    {"usage_map_page_past_end", [](Bytes& b) { b[rowAt(b, kUsage, 0) + 5 + 58] = 1; }, "past the file"},
    {"usage_page_row_count", [](Bytes& b) { put16(b, kUsage * P + 12, 0xFFFF); }, "row count 65535"},
    {"catalogue_row_offset", [](Bytes& b) { setSlot(b, kCatalogData, 0, 5); }, "page 3: row at offsets 5"},
    {"catalogue_row_past_page", [](Bytes& b) { setSlot(b, kCatalogData, 1, 0x1FFF); }, "outside the page's row area"},
    {"table_definition_page_past_end",
     [](Bytes& b) {
         // The Fonts row of MSysObjects: its Id is the first fixed value.
         put32(b, rowAt(b, kCatalogData, 1) + 2, 99);
     },
     "points to page 99"},
    {"column_type", [](Bytes& b) { b[kFontsDef * P + kFontsColumns] = 0x0E; }, "unknown type code 14"},
    {"column_number_beyond_slots", [](Bytes& b) { put16(b, kFontsDef * P + kFontsColumns + 5, 15); },
     "beyond the table's 15"},
    {"columns_share_a_number", [](Bytes& b) { put16(b, kFontsDef * P + kFontsColumns + 25 + 5, 0); },
     "share column number 0"},
    {"fixed_flag_on_memo", [](Bytes& b) { b[kFontsDef * P + kFontsColumns + 4 * 25 + 15] |= 1; },
     "marked fixed-length"},
    {"variable_flag_on_long", [](Bytes& b) { b[kFontsDef * P + kFontsColumns + 15] &= ~1; }, "marked variable-length"},
    {"index_count", [](Bytes& b) { put32(b, kFontsDef * P + 51, 0x7FFFFFFF); }, "index counts"},
    {"index_count_overruns", [](Bytes& b) { put32(b, kFontsDef * P + 47, 500); }, "index name"},
    {"usage_map_marks_zeroed_page", [](Bytes& b) { std::fill_n(b.begin() + kPageA * P, P, 0); },
     "page 5: table's page usage map: expected a data page, found page type 0"},
    {"usage_map_marks_other_tables_page", [](Bytes& b) { put32(b, kPageA * P + 4, kCatalogDef); },
     "page 5: the usage map of table Fonts marks this page, but it is a data page of table definition 2, not 4"},
    {"text_longer_than_column", [](Bytes& b) { put16(b, kFontsDef * P + kFontsColumns + 25 + 23, 4); },
     "page 5, row 0: column Name holds a text of 5 characters, longer than the column's maximum of 2"},
    {"row_column_count", [](Bytes& b) { put16(b, rowAt(b, kPageA, 0), 0xFFFF); }, "null mask"},
    {"row_variable_count", [](Bytes& b) { put16(b, rowEnd(b, kPageA, 0) - 2 - 2, 0x7000); },
     "row of 15 columns holds 28672 variable values"},
    {"row_end_of_data", [](Bytes& b) { put16(b, rowEnd(b, kPageA, 0) - 2 - 2 - 2 * 4 - 2, 0x0FFF); }, "end of data"},
    {"row_variable_offset", [](Bytes& b) { put16(b, rowEnd(b, kPageA, 0) - 2 - 2 - 2 * 2, 0x0FF0); },
     "variable value of column Name"},
    {"row_fixed_area", [](Bytes& b) { put16(b, rowEnd(b, kPageA, 0) - 2 - 2 - 2, 10); }, "runs past the fixed area"},
    {"overflow_to_itself", [](Bytes& b) { put32(b, rowAt(b, kPageA, 2), pointer(kPageA, 2)); }, "not a moved row"},
    {"overflow_to_live_row", [](Bytes& b) { put32(b, rowAt(b, kPageA, 2), pointer(kPageA, 0)); },
     "page 5, row 2: overflow pointer to row 0 of page 5, which is not a moved row (a live row)"},
    {"overflow_to_deleted_row", [](Bytes& b) { put32(b, rowAt(b, kPageA, 2), pointer(kPageA, 1)); },
     "not a moved row (a deleted row)"},
    {"two_overflows_to_one_moved_row",
     [](Bytes& b) {
         // The deleted row becomes a second pointer to the row that slot 2 moved.
         setSlot(b, kPageA, 1, uint16_t(rowAt(b, kPageA, 1) - kPageA * P) | tests::jet::kOverflow);
         // The slot now carries the overflow flag, so the first four bytes of its row are read as
         // a pointer. Slot 1 comes before slot 2 and takes the moved row first, which is why the
         // message names row 2.
         put32(b, rowAt(b, kPageA, 1), pointer(kPageB, 0));
     },
     "page 5, row 2: overflow pointer to row 0 of page 6, which another slot reached before"},
    {"moved_row_without_pointer",
     [](Bytes& b) { setSlot(b, kPageA, 2, uint16_t(rowAt(b, kPageA, 2) - kPageA * P) | tests::jet::kDeleted); },
     "page 6: row 0 stands moved, but no overflow pointer reaches it"},
    {"more_variable_values_than_columns", [](Bytes& b) { put16(b, rowEnd(b, kPageA, 4) - 1 - 2, 4); },
     "page 5, row 4: row of 3 columns holds 4 variable values"},
    {"overflow_to_other_table", [](Bytes& b) { put32(b, rowAt(b, kPageA, 2), pointer(kCatalogData, 0)); }, "not 4"},
    {"overflow_past_end", [](Bytes& b) { put32(b, rowAt(b, kPageA, 2), pointer(500, 0)); }, "page 500"},
    {"overflow_missing_row", [](Bytes& b) { put32(b, rowAt(b, kPageA, 2), pointer(kPageB, 9)); }, "row 9"},
    {"long_value_loops", [](Bytes& b) { put32(b, rowAt(b, kLval1, 0), pointer(kLval1, 0)); }, "chain loops back"},
    {"long_value_chain_short",
     [](Bytes& b) {
         put32(b, rowAt(b, kLval1 + 1, 0), 0);
         b[rowAt(b, kLval1 + 1, 0) + 4] = 0;
         // The first four bytes of a chained row point to the next one, and zero ends the chain.
         // It now stops after the 4000 bytes of the first row, short of the declared length.
         put32(b, rowAt(b, kLval1, 0), 0);
     },
     "chain ends after 4000"},
    {"long_value_shared",
     [](Bytes& b) {
         // Row 4's Note, a single-row value, pointed at the first row of the moved row's chain.
         size_t row = rowAt(b, kPageA, 3);
         // Reads the offset of variable slot 2, ten bytes before the row's end. It counts from the
         // start of the row, so the reference lies at row + off: the length with the kind in its
         // top bits, then at +4 the pointer to the value.
         size_t off = b[rowEnd(b, kPageA, 3) - 2 - 2 - 6] | b[rowEnd(b, kPageA, 3) - 2 - 2 - 5] << 8;
         put32(b, row + off + 4, pointer(kLval1, 0));
     },
     "page 7: long value row 0 belongs to two values"},
    {"long_value_longer_than_file",
     [](Bytes& b) {
         size_t row = rowAt(b, kPageA, 3);
         size_t off = b[rowEnd(b, kPageA, 3) - 2 - 2 - 6] | b[rowEnd(b, kPageA, 3) - 2 - 2 - 5] << 8;
         // Keeps the bit 0x40000000, which marks a single-row value, and sets all the length bits
         // below it: 0x3FFFFFFF is the 1073741823 of the message.
         put32(b, row + off, 0x40000000 | 0x3FFFFFFF);
     },
     "long value declares 1073741823 bytes, more than the file's"},
    {"long_value_not_lval_page", [](Bytes& b) { b[kLval1 * P + 4] = 'X'; }, "not a long value"},
    {"long_value_kind",
     [](Bytes& b) {
         // Row 4's Note reference (variable slot 2) begins after its two texts.
         size_t row = rowAt(b, kPageA, 3);
         size_t off = b[rowEnd(b, kPageA, 3) - 2 - 2 - 6] | b[rowEnd(b, kPageA, 3) - 2 - 2 - 5] << 8;
         // Byte 3 is the top byte of the length word, whose two highest bits give the kind; with
         // both set it is none that the reader knows.
         b[row + off + 3] |= 0xC0;
     },
     "unknown kind"},
    {"long_value_too_long",
     [](Bytes& b) {
         size_t row = rowAt(b, kPageA, 3);
         size_t off = b[rowEnd(b, kPageA, 3) - 2 - 2 - 6] | b[rowEnd(b, kPageA, 3) - 2 - 2 - 5] << 8;
         // Writes only the low half of the length word, so the kind in its top byte stays as it
         // was. The value now declares 28672 bytes against the 16 in its row.
         put16(b, row + off, 0x7000);
     },
     "its row holds 16"},
    {"compressed_text_cut",
     [](Bytes& b) {
         // The last page-B row's Name: "Mix" then a two-byte run; cut its last byte
         // by moving the offset of the next variable value back by one.
         size_t end = rowEnd(b, kPageB, 1);
         size_t at = end - 2 - 2 - 2 * 3;
         // The offset is read and written as one 16-bit number, so that a borrow reaches the high
         // byte: 0x0100 becomes 0x00FF. Note now begins a byte early as well, but the cut Name is
         // what the reader reports.
         put16(b, at, uint16_t((b[at] | b[at + 1] << 8) - 1));
     },
     "ends inside a two-byte character"},
    {"odd_text_length",
     [](Bytes& b) {
         // The same cut on a row whose Name is stored without compression, two bytes to a
         // character, so that losing one byte leaves an odd length.
         size_t end = rowEnd(b, kPageA, 3);
         size_t at = end - 2 - 2 - 2 * 3;
         put16(b, at, uint16_t((b[at] | b[at + 1] << 8) - 1));
     },
     "odd length"},
};

// Only supplies GetParam to the TEST_P below. The plain TESTs that share its name do not derive
// from it, and the parameterized ones are registered under Faults/JetCorruptFile.
class JetCorruptFile : public ::testing::TestWithParam<Fault> {};

TEST_P(JetCorruptFile, RaisesFormatError) {
    Bytes bytes = tests::jet::sampleDatabase();
    GetParam().damage(bytes);
    std::string error = readError(bytes);
    // Separates damage that went unnoticed from damage reported in the wrong words, which the next
    // check covers.
    ASSERT_FALSE(error.empty()) << "the damaged file read without error";
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Faults, JetCorruptFile, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// The base for all the faults above: if the sample itself failed to read, an expected error could
// come from the sample and not from the damage.
TEST(JetCorruptFile, TheUndamagedSampleReads) { EXPECT_EQ(readError(tests::jet::sampleDatabase()), ""); }

// No fault may escape as anything but FormatError. The loops below make
// faults wholesale; a crash or an out-of-bounds read fails under the
// sanitizers, an unexpected exception here.
TEST(JetCorruptFile, TruncationAnywhereIsAnError) {
    Bytes whole = tests::jet::sampleDatabase();
    // Steps of 509 bytes cover the first two pages closely, then half pages cover the rest. Since
    // 509 does not divide the page size, the cuts after length 0 fall inside pages; whole-page
    // cuts have their own loop below.
    for (size_t length = 0; length < whole.size(); length += length < 2 * P ? 509 : P / 2) {
        Bytes b(whole.begin(), whole.begin() + length);
        EXPECT_NO_THROW(readError(b)) << length;
    }
    // Whole pages cut from the end: the tables whose pages remain may read.
    for (size_t pages = 1; pages < whole.size() / P; ++pages)
        EXPECT_NE(readError(Bytes(whole.begin(), whole.begin() + pages * P)), "") << pages;
}

TEST(JetCorruptFile, RandomPageContentIsAnErrorOrReads) {
    // A fixed seed makes each run produce the same bytes, so a page and round named in a failure
    // can be reproduced. Adding or removing a draw changes every later round.
    std::mt19937 rng(20240611);
    Bytes whole = tests::jet::sampleDatabase();
    for (size_t page = 0; page < whole.size() / P; ++page)
        for (int round = 0; round < 20; ++round) {
            Bytes b = whole;
            for (size_t i = 0; i < P; ++i) b[page * P + i] = uint8_t(rng());
            // Odd rounds get past the check of the page type and try the parsing behind it; even
            // rounds mostly test that check.
            if (round % 2)  // keep the page type, so that the page is read as what it was
                b[page * P] = whole[page * P];
            EXPECT_NO_THROW(readError(b)) << "page " << page << " round " << round;
        }
}

TEST(JetCorruptFile, ScatteredByteChangesAreAnErrorOrRead) {
    std::mt19937 rng(7);
    Bytes whole = tests::jet::sampleDatabase();
    for (int round = 0; round < 3000; ++round) {
        Bytes b = whole;
        // Cycles through one to four changes: round 0 makes one, round 3 four, round 4 one again.
        // A draw may repeat a place or the old value, so a round can leave the file as it was and
        // read without error.
        int changes = 1 + round % 4;
        for (int i = 0; i < changes; ++i) {
            // Mostly the structure at the heads and tails of pages, where the
            // offsets and counts are.
            size_t page = rng() % (b.size() / P);
            // Half of the draws hit the first 128 bytes of the page and half the last 256, where
            // the row tails and their offsets lie.
            size_t at = rng() % 2 ? rng() % 128 : P - 1 - rng() % 256;
            b[page * P + at] = uint8_t(rng());
        }
        EXPECT_NO_THROW(readError(b)) << "round " << round;
    }
}

}  // namespace
