#include "jet/writer/table_layout.h"

#include <algorithm>

#include "jet/format/data_types.h"
#include "jet/format/text.h"

namespace jet::writer {

ColumnSpec textColumn(std::u16string name, uint16_t number, uint16_t characters) {
    return {std::move(name), ColumnType::Text, number, uint16_t(characters * 2)};
}
ColumnSpec binaryColumn(std::u16string name, uint16_t number, uint16_t bytes) {
    return {std::move(name), ColumnType::Binary, number, bytes};
}
ColumnSpec column(std::u16string name, ColumnType type, uint16_t number) {
    return {std::move(name), type, number, format::columnType(type).fixedSize};
}

size_t TablePlan::listedCount() const {
    return size_t(std::count_if(columns.begin(), columns.end(), [](const ColumnPlan& c) { return c.listed; }));
}

TablePlan layoutTable(const TableSpec& table, bool system) {
    TablePlan layout;
    layout.wanted = &table;
    layout.system = system;
    layout.nameUtf8 = format::toUtf8(table.name);
    if (table.name.empty()) throw WriteError("a table has no name");

    for (const auto& c : table.columns) layout.columns.push_back({&c, true});
    for (const auto& c : table.droppedColumns) layout.columns.push_back({&c, false});
    std::sort(layout.columns.begin(), layout.columns.end(),
              [](const ColumnPlan& a, const ColumnPlan& b) { return a.wanted->number < b.wanted->number; });
    if (layout.columns.empty()) throw WriteError("table \"" + layout.nameUtf8 + "\" has no columns");

    for (size_t i = 0; i < layout.columns.size(); ++i) {
        auto& c = layout.columns[i];
        const auto& wanted = *c.wanted;
        const std::string where = "table \"" + layout.nameUtf8 + "\", column \"" + format::toUtf8(wanted.name) + "\"";
        if (wanted.number != i)
            throw WriteError(where + ": column numbers must run 0, 1, 2, ... without gaps or repeats (found " +
                             std::to_string(wanted.number) + " in place " + std::to_string(i) + ")");
        if (wanted.name.empty() && c.listed)
            throw WriteError("table \"" + layout.nameUtf8 + "\": a column has no name");
        const format::ColumnTypeFacts& facts = format::columnType(wanted.type);
        if (!facts.name)
            throw WriteError(where + ": type code " + std::to_string(unsigned(wanted.type)) + " is no column type");
        if (facts.writer == format::WriterSupport::Refused)
            throw WriteError(where + ": the writer cannot store a column of type " + facts.name);
        if ((wanted.type == ColumnType::Text || wanted.type == ColumnType::Binary) && wanted.length == 0)
            throw WriteError(where + ": a text or binary column needs a length");
        if (wanted.type == ColumnType::Text && (wanted.length % 2 != 0 || wanted.length > 510))
            throw WriteError(where + ": a text column holds 1 to 255 characters");
        if (wanted.type == ColumnType::Binary && wanted.length > 510)
            throw WriteError(where + ": a binary column holds at most 510 bytes");
        c.fixed = !facts.variable;
        if (c.fixed) {
            c.fixedBytes = facts.fixedSize;
            c.fixedOffset = layout.fixedAreaBytes;
            layout.fixedAreaBytes = uint16_t(layout.fixedAreaBytes + c.fixedBytes);
        } else {
            c.variableIndex = layout.variableColumns++;
            if (c.listed) ++layout.listedVariableColumns;
        }
    }
    return layout;
}

}  // namespace jet::writer
