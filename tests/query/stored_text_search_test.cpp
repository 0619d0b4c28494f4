// A search of the file tests each row's name where its page keeps it, plain
// UTF-16 or compressed, folding it unit by unit; it must find what the same
// search finds on the rows decoded whole (the engine's path for rows held in
// memory), in the same order, and refuse a broken name with its place.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "jet/format/database.h"
#include "jet/query/record_set.h"
#include "jet/query/text.h"
#include "tests/jet/fixture.h"

using namespace jet::query;
using tests::jet::Bytes;

namespace {

constexpr size_t P = tests::jet::kPageSize;
// The built catalogue: page 6 holds 数据表1's definition, pages 9 to 91 its rows.
constexpr uint32_t kDefinition = 6, kFirstRows = 9;

Bytes builtCatalogue() {
    std::ifstream in(MORVANE_CATALOGUE_MDB, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A row of 数据表1 as the catalogue lays it out: the dropped column's value,
// the address and the name in variable slots 0 to 2; a name of nullopt is null.
Bytes catalogueRow(const Bytes& address, const std::optional<Bytes>& name) {
    tests::jet::Row row;
    row.columnCount = 3;
    row.variables = {tests::jet::ucs2(u"dropped"), address, name.value_or(Bytes())};
    row.present = {0, 1};
    if (name) row.present.push_back(2);
    return tests::jet::encodeRow(row);
}

// Page 9, the table's first page of rows, holding `rows` in place of its
// own; the table's definition counts them.
void plantRows(Bytes& b, const std::vector<Bytes>& rows) {
    const size_t page = kFirstRows * P;
    const size_t count = kDefinition * P + 16;
    uint32_t live = uint32_t(b[count] | b[count + 1] << 8 | b[count + 2] << 16 | uint32_t(b[count + 3]) << 24);
    for (size_t row = 0; row < size_t(b[page + 12] | b[page + 13] << 8); ++row)
        live -= (b[page + 14 + 2 * row + 1] & 0xC0) == 0;  // neither deleted nor moved
    tests::jet::put32(b, count, live + uint32_t(rows.size()));
    std::fill_n(b.begin() + page + 2, P - 2, 0);
    tests::jet::put32(b, page + 4, kDefinition);
    tests::jet::put16(b, page + 12, uint16_t(rows.size()));
    size_t end = P;
    for (size_t i = 0; i < rows.size(); ++i) {
        end -= rows[i].size();
        tests::jet::put16(b, page + 14 + 2 * i, uint16_t(end));
        std::copy(rows[i].begin(), rows[i].end(), b.begin() + page + end);
    }
    ASSERT_LE(14 + 2 * rows.size(), end) << "the rows do not fit the page";
    tests::jet::put16(b, page + 2, uint16_t(end - 14 - 2 * rows.size()));
}

// Names in both stored forms; "qzx" marks the ones the searches aim at.
struct Planted {
    std::u16string name;
    bool compressed;
};
const Planted kNames[] = {
    {u"QZX-plain.shx", false},
    {u"qzx-compressed.SHX", true},
    {u"ΩMEGA-Qzx.shx", true},          // one-byte and two-byte runs
    {u"ωmega-qzx.shx", false},         // equal to the one before up to case
    {u"\u212AQZX-kelvin.shx", true},   // KELVIN SIGN folds to k
    {u"\u017Fqzx-long-s.shx", false},  // LONG S folds to s
    {u"宋体qzx", true},
    {u"ΑΒΓ", false},
    {u"xqz.shx", true},
    {u"", true},
    {u"", false},
};

Bytes plantedCatalogue() {
    Bytes b = builtCatalogue();
    std::vector<Bytes> rows;
    int n = 0;
    for (const Planted& p : kNames) {
        const std::u16string address = u"http://fonts.example/" + fromUtf8(std::to_string(n++));
        const Bytes name = p.compressed && !p.name.empty() ? tests::jet::compressed(p.name) : tests::jet::ucs2(p.name);
        rows.push_back(catalogueRow(p.compressed ? tests::jet::compressed(address) : tests::jet::ucs2(address), name));
    }
    rows.push_back(catalogueRow(tests::jet::ucs2(u"http://fonts.example/null"), std::nullopt));
    plantRows(b, rows);
    return b;
}

using Answer = std::vector<std::pair<std::u16string, std::u16string>>;

Answer answer(const Connection& connection, const std::u16string& query, const std::vector<std::u16string>& values) {
    Command command;
    command.setText(query);
    for (const std::u16string& v : values) command.addParameter(v);
    RecordSet rs;
    const Outcome opened = rs.open(connection, command);
    EXPECT_TRUE(opened) << toUtf8(opened.description);
    Answer rows;
    for (int32_t k = 0; k < rs.recordCount(); ++k)
        rows.emplace_back(rs.textAt(k, u"字体名").value_or(u"?"), rs.textAt(k, u"下载地址").value_or(u"?"));
    return rows;
}

struct Search {
    const char* name;
    std::u16string query;
    std::vector<std::u16string> values;
};

const std::u16string kLike = u"select * from 数据表1 where 字体名 like ? order by 字体名 ASC";
const std::u16string kEqual = u"select * from 数据表1 where 字体名 = ? or 字体名 = ? order by 字体名 DESC";

const Search kSearches[] = {
    {"literal", kLike, {u"%qzx%"}},
    {"literal_in_capitals", kLike, {u"%QZX%"}},
    {"kelvin_and_long_s", kLike, {u"%kqzx%"}},
    {"long_s", kLike, {u"%sQZX%"}},
    {"greek_capital", kLike, {u"%Ωmega%"}},
    {"greek_small", kLike, {u"%ωMEGA%"}},
    {"chinese", kLike, {u"%宋体%"}},
    {"whole_table", kLike, {u"%shx%"}},
    {"starts_with", kLike, {u"qzx%"}},
    {"ends_with", kLike, {u"%.shx"}},
    {"no_wildcard", kLike, {u"ΑΒΓ"}},
    {"no_wildcard_in_other_case", kLike, {u"αβγ"}},
    {"one_character", kLike, {u"%q_x%"}},
    {"everything", kLike, {u"%"}},
    {"empty_pattern", kLike, {u""}},
    {"nothing", kLike, {u"%qqqq%"}},
    {"equal_in_any_case", kEqual, {u"qzx-plain.SHX", u"OMEGA"}},
    {"equal_greek", kEqual, {u"ωMEGA-QZX.SHX", u""}},
};

class StoredTextSearch : public ::testing::TestWithParam<Search> {};

TEST_P(StoredTextSearch, FindsWhatTheDecodedRowsGive) {
    const Bytes bytes = plantedCatalogue();
    if (HasFailure()) return;
    jet::Database db(bytes);
    const jet::TableDef* table = db.findTable(u"数据表1");
    ASSERT_NE(table, nullptr);
    auto memory = std::make_unique<MemoryTableSource>();
    memory->addTable(*table, db.readRows(*table));
    Connection decoded, file;
    ASSERT_TRUE(decoded.open(std::move(memory)));
    ASSERT_TRUE(file.open(Bytes(bytes), u""));
    const Search& s = GetParam();
    const Answer expected = answer(decoded, s.query, s.values);
    EXPECT_EQ(answer(file, s.query, s.values), expected);
    if (std::string(s.name) == "literal") {
        EXPECT_EQ(expected.size(), 7u);
    }
}

INSTANTIATE_TEST_SUITE_P(Searches, StoredTextSearch, ::testing::ValuesIn(kSearches),
                         [](const auto& info) { return std::string(info.param.name); });

// A broken value in a row: a search refuses the row whose name it cannot
// read, with the place; a value it does not read, the address of a row
// whose name it passes over, leaves it the rows it reads, and the listing,
// which reads every value, refuses it.
struct Broken {
    const char* name;
    Bytes address, nameBytes;
    const char* searchRefused;  // a fragment of the search's description; null when it opens
    const char* listingRefused;
};

Bytes cut(Bytes b) {
    b.pop_back();
    return b;
}

const Broken kBroken[] = {
    {"name_of_odd_length", tests::jet::ucs2(u"http://a"), cut(tests::jet::ucs2(u"brokenqzx")), "text of odd length 17",
     "text of odd length 17"},
    {"compressed_name_cut", tests::jet::ucs2(u"http://a"), cut(tests::jet::compressed(u"qzx宋")),
     "ends inside a two-byte character", "ends inside a two-byte character"},
    {"address_of_a_row_passed_over", cut(tests::jet::ucs2(u"http://a")), tests::jet::ucs2(u"nomatch"), nullptr,
     "text of odd length 15"},
    {"address_of_a_row_found", cut(tests::jet::ucs2(u"http://a")), tests::jet::ucs2(u"found-qzx"),
     "text of odd length 15", "text of odd length 15"},
};

class BrokenStoredText : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenStoredText, IsRefusedWhereItIsRead) {
    Bytes bytes = builtCatalogue();
    const Broken& k = GetParam();
    plantRows(bytes, {catalogueRow(tests::jet::ucs2(u"http://b"), tests::jet::ucs2(u"fine-qzx")),
                      catalogueRow(k.address, k.nameBytes)});
    if (HasFailure()) return;
    Connection connection;
    ASSERT_TRUE(connection.open(std::move(bytes), u""));
    auto check = [&](const std::u16string& query, const char* refused) {
        Command command;
        command.setText(query);
        if (query.find(u'?') != std::u16string::npos) command.setParameter(u"%qzx%");
        RecordSet rs;
        const Outcome opened = rs.open(connection, command);
        if (!refused) {
            ASSERT_TRUE(opened) << toUtf8(opened.description);
            ASSERT_EQ(rs.recordCount(), 1);
            EXPECT_EQ(rs.textAt(0, u"字体名").value_or(u"?"), u"fine-qzx");
            return;
        }
        EXPECT_FALSE(opened);
        const std::string description = toUtf8(opened.description);
        EXPECT_NE(description.find("page 9"), std::string::npos) << description;
        EXPECT_NE(description.find(refused), std::string::npos) << description;
    };
    check(kLike, k.searchRefused);
    check(u"select * from 数据表1 order by 字体名 ASC", k.listingRefused);
}

INSTANTIATE_TEST_SUITE_P(Faults, BrokenStoredText, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
