// The built catalogue with a fault planted, opened through the connection
// string as the program opens it and listed as the program lists it: each
// planted file is refused with a description that names the place, or read
// as the file holds it; none gives rows that the file does not hold.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "jet/query/record_set.h"
#include "jet/query/text.h"
#include "tests/jet/fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#define PLANTED_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLANTED_ASAN 1
#endif
#endif
#ifdef PLANTED_ASAN
// No query of a catalogue of a megabyte needs a block of 64 MiB; one that
// takes its room by a count the file gives would ask for more, and the
// sanitizer then stops the test instead of granting it.
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=64"; }
#endif

using namespace jet::query;
using tests::jet::Bytes;

namespace {

constexpr size_t P = tests::jet::kPageSize;
// The built catalogue: page 6 holds 数据表1's definition, pages 9 to 91 its
// rows; 2,055 live rows.
constexpr uint32_t kDefinition = 6, kFirstRows = 9, kLastRows = 91;
constexpr int32_t kLiveRows = 2055;

Bytes builtCatalogue() {
    std::ifstream in(MORVANE_CATALOGUE_MDB, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the bytes at `at`, which must be `was`: a builder that lays the
// catalogue out otherwise shows here, not as a fault that is not planted.
void patch(Bytes& b, size_t at, const Bytes& was, const Bytes& becomes) {
    ASSERT_LE(at + was.size(), b.size());
    ASSERT_EQ(Bytes(b.begin() + at, b.begin() + at + was.size()), was) << "at offset " << at;
    std::copy(becomes.begin(), becomes.end(), b.begin() + at);
}

size_t slotAt(uint32_t page, int row) { return page * P + 14 + 2 * size_t(row); }

// A data page's row slots: the row's offset in the page and two flags.
constexpr uint16_t kOffsetMask = 0x1fff, kOverflowFlag = 0x4000, kDeletedFlag = 0x8000;

uint16_t slot(const Bytes& b, uint32_t page, int row) {
    return uint16_t(b[slotAt(page, row)] | b[slotAt(page, row) + 1] << 8);
}
int rowsOn(const Bytes& b, uint32_t page) { return b[page * P + 12] | b[page * P + 13] << 8; }

// The planted faults are placed by what the built catalogue holds, found
// here, so that they stay the same faults whatever names the catalogue
// carries.
struct RowAt {
    uint32_t page = 0;
    int row = 0;
};

// The first row of the table's pages, from `from` on, whose slot has
// exactly the flags `flags`.
RowAt firstRowFlagged(const Bytes& b, uint16_t flags, uint32_t from = kFirstRows) {
    for (uint32_t page = from; page <= kLastRows; ++page)
        for (int row = 0; row < rowsOn(b, page); ++row)
            if ((slot(b, page, row) & (kOverflowFlag | kDeletedFlag)) == flags) return {page, row};
    ADD_FAILURE() << "the built catalogue has no row with flags " << flags;
    return {};
}

int liveRowsOn(const Bytes& b, uint32_t page) {
    int live = 0;
    for (int row = 0; row < rowsOn(b, page); ++row) live += (slot(b, page, row) & (kOverflowFlag | kDeletedFlag)) == 0;
    return live;
}

// Sets the flags of a row's slot, keeping its offset.
void flag(Bytes& b, RowAt at, uint16_t flags) {
    const uint16_t v = uint16_t((slot(b, at.page, at.row) & kOffsetMask) | flags);
    tests::jet::put16(b, slotAt(at.page, at.row), v);
}

// Makes the live row `from` an overflow pointer to `to`: the slot's flag,
// and in place of the row's bytes the row number and the page number.
void pointOverflow(Bytes& b, RowAt from, RowAt to) {
    ASSERT_EQ(slot(b, from.page, from.row) & (kOverflowFlag | kDeletedFlag), 0)
        << "row " << from.row << " of page " << from.page;
    const size_t at = from.page * P + (slot(b, from.page, from.row) & kOffsetMask);
    flag(b, from, kOverflowFlag);
    b[at] = uint8_t(to.row);
    b[at + 1] = uint8_t(to.page);
    b[at + 2] = uint8_t(to.page >> 8);
    b[at + 3] = uint8_t(to.page >> 16);
}

// The source of every overflow planted: a live row on a page of its own.
constexpr RowAt kSource{11, 21}, kSecondSource{11, 20};
// The writer marks a deleted row with both flags; a moved row, the target
// of an overflow pointer, with the deleted flag alone.
constexpr uint16_t kDeletedRow = kOverflowFlag | kDeletedFlag, kMovedRow = kDeletedFlag;

std::string placeOf(RowAt r) { return "row " + std::to_string(r.row) + " of page " + std::to_string(r.page); }

// Page 9 as a data page of 数据表1 holding one row: a name and an address
// of `characters` characters, stored compressed so that it fits the page.
void onePageRow(Bytes& b, size_t characters) {
    tests::jet::Row row;
    row.columnCount = 3;
    row.variables = {tests::jet::ucs2(u"dropped"),
                     tests::jet::compressed(u"http://fonts.example/" + std::u16string(characters - 21, u'a')),
                     tests::jet::ucs2(u"LONG.SHX")};
    row.present = {0, 1, 2};
    const Bytes bytes = tests::jet::encodeRow(row);
    ASSERT_LE(bytes.size(), P - 16);
    // The definition counts the rows the page now holds.
    tests::jet::put32(b, kDefinition * P + 16, uint32_t(kLiveRows - liveRowsOn(b, kFirstRows) + 1));
    std::fill_n(b.begin() + kFirstRows * P + 2, P - 2, 0);
    tests::jet::put16(b, kFirstRows * P + 2, uint16_t(P - 16 - bytes.size()));
    tests::jet::put32(b, kFirstRows * P + 4, kDefinition);
    tests::jet::put16(b, kFirstRows * P + 12, 1);
    tests::jet::put16(b, slotAt(kFirstRows, 0), uint16_t(P - bytes.size()));
    std::copy(bytes.begin(), bytes.end(), b.begin() + (kFirstRows + 1) * P - bytes.size());
}

struct Planted {
    const char* name;
    // Plants the fault and gives a fragment of the failed listing's
    // description, or empty when the listing opens, with rows() rows.
    std::function<std::string(Bytes&)> plant;
    std::function<int32_t(const Bytes&)> rows = [](const Bytes&) { return 0; };
};

const Planted kPlanted[] = {
    // A live row's slot made an overflow pointer to a deleted row.
    {"overflow_to_deleted_row",
     [](Bytes& b) {
         const RowAt deleted = firstRowFlagged(b, kDeletedRow, kSource.page + 1);
         pointOverflow(b, kSource, deleted);
         return "page 11, row 21: overflow pointer to " + placeOf(deleted) +
                ", which is not a moved row (a deleted row)";
     }},
    {"overflow_to_live_row",
     [](Bytes& b) {
         pointOverflow(b, kSource, {12, 0});
         return std::string("overflow pointer to row 0 of page 12, which is not a moved row (a live row)");
     }},
    // A deleted row marked as moved, and two slots pointing to it.
    {"two_overflows_to_one_row",
     [](Bytes& b) {
         const RowAt target = firstRowFlagged(b, kDeletedRow, kSource.page + 1);
         flag(b, target, kMovedRow);
         pointOverflow(b, kSecondSource, target);
         pointOverflow(b, kSource, target);
         return "page 11, row 21: overflow pointer to " + placeOf(target) + ", which another slot reached before";
     }},
    {"moved_row_without_pointer",
     [](Bytes& b) {
         flag(b, kSource, kMovedRow);
         return std::string("page 11: row 21 stands moved, but no overflow pointer reaches it");
     }},
    {"rows_zeroed",
     [](Bytes& b) {
         std::fill_n(b.begin() + kFirstRows * P, P, 0);
         return std::string("page 9: table's page usage map: expected a data page, found page type 0");
     }},
    {"rows_of_another_table",
     [](Bytes& b) {
         for (uint32_t page = kFirstRows; page <= kLastRows; ++page) tests::jet::put32(b, page * P + 4, 2);
         return std::string(
             "page 9: the usage map of table 数据表1 marks this page, but it is a data page of table definition 2, "
             "not 6");
     }},
    {"usage_map_marks_system_page",
     [](Bytes& b) {
         // The inline map (page 1, row 9) starts at page 9: its first byte
         // stands for pages 9 to 16. Page 8 belongs to MSysObjects.
         const size_t map = P + 0xd80;
         patch(b, map + 1, {0x09, 0x00, 0x00, 0x00}, {0x08, 0x00, 0x00, 0x00});
         return std::string("page 8: the usage map of table 数据表1 marks this page");
     }},
    {"address_longer_than_its_column",
     [](Bytes& b) {
         onePageRow(b, 4000);
         return std::string(
             "page 9, row 0: column 下载地址 holds a text of 4000 characters, longer than the column's maximum of 255");
     }},
    {"address_as_long_as_its_column",
     [](Bytes& b) {
         onePageRow(b, 255);
         return std::string();
     },
     [](const Bytes& built) { return kLiveRows - liveRowsOn(built, kFirstRows) + 1; }},
    // The definition's row count and the rows found disagree: rows were
    // lost, or the count is damaged; either way the table is not what its
    // file says it is.
    {"definition_row_count_at_its_most",
     [](Bytes& b) {
         patch(b, kDefinition * P + 16, {0x07, 0x08, 0x00, 0x00}, {0xff, 0xff, 0xff, 0xff});
         return std::string("page 6: the definition of table 数据表1 counts 4294967295 rows, but its pages hold 2055");
     }},
    {"definition_row_count_one_short",
     [](Bytes& b) {
         patch(b, kDefinition * P + 16, {0x07, 0x08, 0x00, 0x00}, {0x06, 0x08, 0x00, 0x00});
         return std::string("page 6: the definition of table 数据表1 counts 2054 rows, but its pages hold 2055");
     }},
    {"definition_row_count_zero",
     [](Bytes& b) {
         patch(b, kDefinition * P + 16, {0x07, 0x08, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x00});
         return std::string("page 6: the definition of table 数据表1 counts 0 rows, but its pages hold 2055");
     }},
    // A data page whose row count is zeroed: its rows go missing.
    {"page_row_count_zero",
     [](Bytes& b) {
         const int lost = liveRowsOn(b, kFirstRows);
         tests::jet::put16(b, kFirstRows * P + 12, 0);
         return "page 6: the definition of table 数据表1 counts 2055 rows, but its pages hold " +
                std::to_string(kLiveRows - lost);
     }},
};

class PlantedCatalogue : public ::testing::TestWithParam<Planted> {
protected:
    void SetUp() override { std::filesystem::create_directories(dir_); }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::filesystem::path dir_ =
        std::filesystem::temp_directory_path() / ("morvane-planted-" + std::to_string(getpid()));
};

TEST_P(PlantedCatalogue, IsRefusedWithThePlaceOrReadAsItStands) {
    const Bytes built = builtCatalogue();
    ASSERT_EQ(built.size(), 242 * P) << MORVANE_CATALOGUE_MDB;
    Bytes bytes = built;
    const std::string refused = GetParam().plant(bytes);
    if (HasFailure()) return;
    const auto path = dir_ / "mrvn.mdb";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    Connection connection;
    const Outcome connected =
        connection.open(u"Provider=Microsoft.Jet.OLEDB.4.0; Data Source=" + fromUtf8(path.string()));
    ASSERT_TRUE(connected) << toUtf8(connected.description);
    for (const std::u16string_view query :
         {u"select * from 数据表1 order by 字体名 ASC", u"select * from 数据表1 order by 下载地址 ASC"}) {
        RecordSet rs;
        const Outcome listed = rs.open(connection, query);
        if (!refused.empty()) {
            EXPECT_FALSE(listed);
            EXPECT_EQ(rs.recordCount(), -1);
            EXPECT_NE(toUtf8(listed.description).find(refused), std::string::npos) << toUtf8(listed.description);
        } else {
            ASSERT_TRUE(listed) << toUtf8(listed.description);
            EXPECT_EQ(rs.recordCount(), GetParam().rows(built));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, PlantedCatalogue, ::testing::ValuesIn(kPlanted),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
