// Where each column of a table lies in its rows: fixed-length columns at
// fixed offsets, the others by their place in the row's offset table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "jet/writer/schema.h"

namespace jet::writer {

// Where the writer puts each column of a table it writes (the reader's
// ColumnLayout and TableLayout are what a stored definition says).
struct ColumnPlan {
    const ColumnSpec* wanted = nullptr;
    bool listed = true;          // false for a dropped column
    bool fixed = false;          // stored in the fixed area (Booleans take no bytes there)
    uint16_t fixedOffset = 0;    // from the end of the row's column count
    uint16_t variableIndex = 0;  // entry in the row's offset table
    uint16_t fixedBytes = 0;
};

struct TablePlan {
    const TableSpec* wanted = nullptr;
    bool system = false;
    std::vector<ColumnPlan> columns;  // every column, listed or dropped, by number
    uint16_t fixedAreaBytes = 0;
    uint16_t variableColumns = 0;  // listed and dropped
    uint16_t listedVariableColumns = 0;
    std::string nameUtf8;  // for messages

    size_t listedCount() const;
};

// Throws WriteError when column numbers repeat or leave gaps, or a column
// is malformed (a text of no length, an unnamed column) or of a type that
// the writer cannot store (see format::kColumnTypes); and, for a user
// table, when its name or a listed column's is one Jet does not take
// (checkName) or two listed columns' names are one to Jet.
TablePlan layoutTable(const TableSpec& table, bool system);

// Throws WriteError, naming `what` and the name, unless Jet takes `name`
// for a table or a column: 1 to 64 UTF-16 units, no leading space, no
// control character (NUL included), none of . ! ` [ ], no lone surrogate.
void checkName(std::u16string_view name, const std::string& what);

// Throws WriteError, naming `what` and both, when two names are one to Jet:
// the same, or the same but for letter case.
void checkNamesDiffer(std::u16string_view a, std::u16string_view b, const std::string& what);

// "20 characters", with the UTF-16 units beside when a character takes two.
std::string lengthOf(std::u16string_view text);

}  // namespace jet::writer
