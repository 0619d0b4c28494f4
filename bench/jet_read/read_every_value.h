// The work that bench_jet_read times and whose peak memory jet_read_once
// shows: every value of every row of 数据表1, the file opened afresh.
#pragma once

#include <string>

#include "jet/format/database.h"

namespace bench::jet_read {

// The rows read, and in `chars` the characters of their texts; 0 rows when
// the table is missing. Throws jet::FormatError.
inline size_t readEveryValue(const std::string& file, size_t& chars) {
    const jet::Database db = jet::Database::fromFile(file);
    const jet::TableDef* t = db.findTable(u"数据表1");
    if (!t) return 0;
    size_t rows = 0;
    chars = 0;
    db.forEachRow(*t, [&](std::span<const jet::Value> row) {
        ++rows;
        for (const jet::Value& v : row)
            if (auto* s = std::get_if<std::u16string>(&v)) chars += s->size();
    });
    return rows;
}

}  // namespace bench::jet_read
