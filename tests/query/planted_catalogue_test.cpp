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
using jetfixture::Bytes;

namespace {

constexpr size_t P = jetfixture::kPageSize;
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

// Page 9 as a data page of 数据表1 holding one row: a name and an address
// of `characters` characters, stored compressed so that it fits the page.
void onePageRow(Bytes& b, size_t characters) {
    jetfixture::Row row;
    row.columnCount = 3;
    row.variables = {jetfixture::ucs2(u"dropped"),
                     jetfixture::compressed(u"http://fonts.example/" + std::u16string(characters - 21, u'a')),
                     jetfixture::ucs2(u"LONG.SHX")};
    row.present = {0, 1, 2};
    const Bytes bytes = jetfixture::encodeRow(row);
    ASSERT_LE(bytes.size(), P - 16);
    std::fill_n(b.begin() + kFirstRows * P + 2, P - 2, 0);
    jetfixture::put16(b, kFirstRows * P + 2, uint16_t(P - 16 - bytes.size()));
    jetfixture::put32(b, kFirstRows * P + 4, kDefinition);
    jetfixture::put16(b, kFirstRows * P + 12, 1);
    jetfixture::put16(b, slotAt(kFirstRows, 0), uint16_t(P - bytes.size()));
    std::copy(bytes.begin(), bytes.end(), b.begin() + (kFirstRows + 1) * P - bytes.size());
}

struct Planted {
    const char* name;
    std::function<void(Bytes&)> plant;
    // A fragment of the failed listing's description; null when the
    // listing opens, with `rows` rows.
    const char* refused;
    int32_t rows = 0;
};

const Planted kPlanted[] = {
    // Page 11's slot 21 made an overflow pointer to page 61's row 22, a deleted row.
    {"overflow_to_deleted_row",
     [](Bytes& b) {
         patch(b, 45112, {0x72, 0x04}, {0x72, 0x44});
         patch(b, 46194, {0x03, 0x00, 0x56, 0x00}, {0x16, 0x3d, 0x00, 0x00});
     },
     "page 11, row 21: overflow pointer to row 22 of page 61, which is not a moved row (a deleted row)"},
    {"overflow_to_live_row",
     [](Bytes& b) {
         patch(b, 45112, {0x72, 0x04}, {0x72, 0x44});
         patch(b, 46194, {0x03, 0x00, 0x56, 0x00}, {0x00, 0x0c, 0x00, 0x00});
     },
     "overflow pointer to row 0 of page 12, which is not a moved row (a live row)"},
    // Row 22 of page 61 marked as moved, and two slots pointing to it.
    {"two_overflows_to_one_row",
     [](Bytes& b) {
         patch(b, slotAt(61, 22), {0x59, 0xc3}, {0x59, 0x83});
         patch(b, 45112, {0x72, 0x04}, {0x72, 0x44});
         patch(b, 46194, {0x03, 0x00, 0x56, 0x00}, {0x16, 0x3d, 0x00, 0x00});
         patch(b, slotAt(11, 20), {0xfb, 0x04}, {0xfb, 0x44});
         patch(b, 11 * P + 0x4fb, {}, {0x16, 0x3d, 0x00, 0x00});
     },
     "page 11, row 21: overflow pointer to row 22 of page 61, which another slot reached before"},
    {"moved_row_without_pointer",
     [](Bytes& b) {
         patch(b, 45112, {0x72, 0x04}, {0x72, 0x84});
     },
     "page 11: row 21 stands moved, but no overflow pointer reaches it"},
    {"rows_zeroed", [](Bytes& b) { std::fill_n(b.begin() + kFirstRows * P, P, 0); },
     "page 9: table's page usage map: expected a data page, found page type 0"},
    {"rows_of_another_table",
     [](Bytes& b) {
         for (uint32_t page = kFirstRows; page <= kLastRows; ++page) jetfixture::put32(b, page * P + 4, 2);
     },
     "page 9: the usage map of table 数据表1 marks this page, but it is a data page of table definition 2, not 6"},
    {"usage_map_marks_system_page",
     [](Bytes& b) {
         // The inline map (page 1, row 9) starts at page 9: its first byte
         // stands for pages 9 to 16. Page 8 belongs to MSysObjects.
         const size_t map = P + 0xd80;
         patch(b, map + 1, {0x09, 0x00, 0x00, 0x00}, {0x08, 0x00, 0x00, 0x00});
     },
     "page 8: the usage map of table 数据表1 marks this page"},
    {"address_longer_than_its_column", [](Bytes& b) { onePageRow(b, 4000); },
     "page 9, row 0: column 下载地址 holds a text of 4000 characters, longer than the column's maximum of 255"},
    {"address_as_long_as_its_column", [](Bytes& b) { onePageRow(b, 255); }, nullptr, kLiveRows - 30 + 1},
    {"row_count_hint_at_its_most",
     [](Bytes& b) {
         patch(b, kDefinition * P + 16, {0x07, 0x08, 0x00, 0x00}, {0xff, 0xff, 0xff, 0xff});
     },
     nullptr, kLiveRows},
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
    Bytes bytes = builtCatalogue();
    ASSERT_EQ(bytes.size(), 242 * P) << MORVANE_CATALOGUE_MDB;
    GetParam().plant(bytes);
    if (HasFatalFailure()) return;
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
        if (GetParam().refused) {
            EXPECT_FALSE(listed);
            EXPECT_EQ(rs.recordCount(), -1);
            EXPECT_NE(toUtf8(listed.description).find(GetParam().refused), std::string::npos)
                << toUtf8(listed.description);
        } else {
            ASSERT_TRUE(listed) << toUtf8(listed.description);
            EXPECT_EQ(rs.recordCount(), GetParam().rows);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, PlantedCatalogue, ::testing::ValuesIn(kPlanted),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
