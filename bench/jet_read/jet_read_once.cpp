// jet_read_once <file>: reads every value of every row of 数据表1 once and
// prints the rows read; a process of its own, so that the benchmark can
// measure the peak memory of one whole read.
#include <cstdio>

#include "jet/format/database.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    try {
        const jet::Database db = jet::Database::fromFile(argv[1]);
        const jet::TableDef* t = db.findTable(u"数据表1");
        if (!t)
            return 1;
        size_t rows = 0, chars = 0;
        db.forEachRow(*t, [&](std::span<const jet::Value> row) {
            ++rows;
            for (const jet::Value& v : row)
                if (auto* s = std::get_if<std::u16string>(&v))
                    chars += s->size();
        });
        std::printf("%zu rows, %zu characters\n", rows, chars);
    } catch (const jet::FormatError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
