// A small table shaped like the catalogue's 数据表1, held in memory, for the
// tests and the fuzz target that do not need the real file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "jet/query/table_source.h"

namespace tests::query {

struct FakeFont {
    std::u16string name;
    std::u16string address;
};

// In table order; names chosen to exercise case, "_", "-", Chinese, ties.
inline std::vector<FakeFont> fakeFonts() {
    return {
        {u"txt.shx", u"http://example.test/soft/show.asp?id=1"},
        {u"宋体.shx", u"http://example.test/soft/show.asp?id=2"},
        {u"ROMANS.SHX", u"http://example.test/soft/show.asp?id=3"},
        {u"a_b.shx", u"http://example.test/soft/show.asp?id=4"},
        {u"Single-line FangSong", u" http://example.test/soft/show.asp?id=5"},
        {u"romans.shx", u"http://example.test/soft/show.asp?id=6"},
        {u"黑体.SHX", u"http://example.test/soft/show.asp?id=7"},
        {u"txt.shx", u"http://example.test/soft/show.asp?id=8"},
        {u"axb.SHX", u"http://example.test/soft/show.asp?id=9"},
        {u"123.shx", u"http://example.test/soft/show.asp?id=10"},
        {u"x[1].shx", u"http://example.test/soft/show.asp?id=11"},
    };
}

// Adds 数据表1 holding `fonts` to `source`.
inline void addFakeTable(::jet::query::MemoryTableSource& source, const std::vector<FakeFont>& fonts) {
    ::jet::TableDef def;
    def.name = u"数据表1";
    def.rowCount = static_cast<uint32_t>(fonts.size());
    ::jet::ColumnDef address;
    address.name = u"下载地址";
    address.number = 1;
    address.maxLength = 510;
    address.sortOrder = 0x0804;
    ::jet::ColumnDef name = address;
    name.name = u"字体名";
    name.number = 2;
    name.maxLength = 40;
    def.columns = {address, name};
    std::vector<::jet::query::Row> rows;
    for (const auto& f : fonts) rows.push_back({f.address, f.name});
    source.addTable(std::move(def), std::move(rows));
}

inline std::unique_ptr<::jet::query::MemoryTableSource> fakeCatalogue(
    const std::vector<FakeFont>& fonts = fakeFonts()) {
    auto source = std::make_unique<::jet::query::MemoryTableSource>();
    addFakeTable(*source, fonts);
    return source;
}

}  // namespace tests::query
