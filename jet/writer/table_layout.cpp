/*
 * Turns a table's wanted columns into a plan of where each one lies in a row, and refuses what
 * cannot be written. layoutTable checks names first, then merges listed and dropped columns, sorts
 * them by number and walks them once, handing out fixed offsets and offset-table places. The name
 * checks work on UTF-16 units and throw WriteError with the name quoted by shown. The plan points
 * into the TableSpec it was made from, so that spec must outlive it with its columns left in
 * place.
 */
#include "jet/writer/table_layout.h"

#include <algorithm>
#include <cstdio>

#include "jet/format/data_types.h"
#include "jet/format/text.h"

namespace jet::writer {

ColumnSpec textColumn(std::u16string name, uint16_t number, uint16_t characters) {
    // Lengths are in bytes, two to a UTF-16 unit: 255 characters give 510, the most that
    // layoutTable accepts.
    return {std::move(name), ColumnType::Text, number, uint16_t(characters * 2)};
}
ColumnSpec binaryColumn(std::u16string name, uint16_t number, uint16_t bytes) {
    return {std::move(name), ColumnType::Binary, number, bytes};
}
ColumnSpec column(std::u16string name, ColumnType type, uint16_t number) {
    return {std::move(name), type, number, format::columnType(type).fixedSize};
}

namespace {

// Jet's rules for the name of a table or a column.
constexpr size_t kLongestName = 64;
// All of these are ASCII, which lets checkName cast the one it finds to char for its message.
constexpr std::u16string_view kNotInNames = u".!`[]";

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The letters whose case Jet's names ignore, for the alphabets that have
// case in the first blocks of Unicode: Latin (with Latin-1), Greek,
// Cyrillic and the full-width Latin letters.
char16_t foldLetter(char16_t c) {
    // In these ranges a small letter lies 0x20 above its capital: U+00C9 becomes U+00E9. 0xD7 is
    // left out because it is the multiplication sign, in the middle of the Latin-1 capitals.
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB) ||
        (c >= 0x410 && c <= 0x42F))
        return char16_t(c + 0x20);
    // This Cyrillic row lies 0x50 below its small letters: U+0401 becomes U+0451.
    if (c >= 0x400 && c <= 0x40F) return char16_t(c + 0x50);
    if (c >= 0xFF21 && c <= 0xFF3A) return char16_t(c + 0x20);
    return c;
}

// Works unit by unit and keeps the length; surrogates fall in none of the folded ranges, so pairs
// come through unchanged.
std::u16string folded(std::u16string_view name) {
    std::u16string out(name);
    for (char16_t& c : out) c = foldLetter(c);
    return out;
}

// A name as a message shows it: control characters and lone surrogates
// written as U+XXXX, so that the message says what the name holds.
std::string shown(std::u16string_view name) {
    std::u16string plain;
    std::string out = "\"";
    // Ordinary text is gathered in plain and converted a run at a time, so that both halves of a
    // surrogate pair reach toUtf8 together.
    auto flush = [&] {
        out += format::toUtf8(plain);
        plain.clear();
    };
    for (size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        const bool paired = isHighSurrogate(c) && i + 1 < name.size() && isLowSurrogate(name[i + 1]);
        if (c < 0x20 || c == 0x7F || (!paired && (isHighSurrogate(c) || isLowSurrogate(c)))) {
            flush();
            // "U+", four hex digits and the terminator take 7 bytes; a char16_t never needs a
            // fifth digit.
            char code[8];
            std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
            out += code;
        } else {
            plain.push_back(c);
            // Takes the second half along with the first; left to the next round, it would look
            // like a lone surrogate.
            if (paired) plain.push_back(name[++i]);
        }
    }
    flush();
    return out + "\"";
}

}  // namespace

std::string lengthOf(std::u16string_view text) {
    size_t characters = 0;
    // The extra step over a pair's second half makes the pair count once: a single emoji stored as
    // a pair gives "1 character (2 UTF-16 units)".
    for (size_t i = 0; i < text.size(); ++i, ++characters)
        if (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) ++i;
    std::string out = std::to_string(characters) + (characters == 1 ? " character" : " characters");
    if (characters != text.size()) out += " (" + std::to_string(text.size()) + " UTF-16 units)";
    return out;
}

void checkName(std::u16string_view name, const std::string& what) {
    auto refuse = [&](const std::string& why) { throw WriteError(what + " " + shown(name) + ": " + why); };
    // Must come before the call to front(), which needs a name that is not empty.
    if (name.empty()) throw WriteError(what + " has no name");
    // The limit counts UTF-16 units, not characters: 33 surrogate pairs are 66 units and are
    // refused, which is why the message gives both numbers.
    if (name.size() > kLongestName)
        refuse("a name of " + lengthOf(name) + "; Jet takes at most " + std::to_string(kLongestName));
    if (name.front() == u' ') refuse("Jet takes no name that begins with a space");
    for (size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        if (c < 0x20 || c == 0x7F) refuse("Jet takes no control character in a name");
        if (kNotInNames.find(c) != std::u16string_view::npos)
            refuse(std::string("Jet takes no \"") + char(c) + "\" in a name");
        // A low surrogate met here has no partner, because the step at the end of the loop jumps
        // over the second half of a proper pair.
        if (isLowSurrogate(c) || (isHighSurrogate(c) && (i + 1 == name.size() || !isLowSurrogate(name[i + 1]))))
            refuse("a lone surrogate is no character");
        if (isHighSurrogate(c)) ++i;
    }
}

void checkNamesDiffer(std::u16string_view a, std::u16string_view b, const std::string& what) {
    // The folded forms decide; the names as given only choose the message, so "Orders" and
    // "ORDERS" are refused as differing in letter case.
    if (folded(a) == folded(b))
        throw WriteError(
            what + " " + shown(a) + " and " + shown(b) +
            (a == b ? ": the same name twice" : ": names that differ only in letter case are one name to Jet"));
}

size_t TablePlan::listedCount() const {
    return size_t(std::count_if(columns.begin(), columns.end(), [](const ColumnPlan& c) { return c.listed; }));
}

TablePlan layoutTable(const TableSpec& table, bool system) {
    TablePlan layout;
    layout.wanted = &table;
    layout.system = system;
    // Set before any check, since the messages below name the table by it.
    layout.nameUtf8 = format::toUtf8(table.name);
    if (table.name.empty()) throw WriteError("a table has no name");
    // A system table skips the naming rules, but its columns still go through the checks on
    // number, type and length below.
    if (!system) {
        checkName(table.name, "table");
        // The definition lists only these; the dropped ones are no longer names in it.
        const std::string where = "table \"" + layout.nameUtf8 + "\": columns";
        for (size_t i = 0; i < table.columns.size(); ++i) {
            checkName(table.columns[i].name, "table \"" + layout.nameUtf8 + "\", column");
            for (size_t j = 0; j < i; ++j) checkNamesDiffer(table.columns[j].name, table.columns[i].name, where);
        }
    }

    for (const auto& c : table.columns) layout.columns.push_back({&c, true});
    for (const auto& c : table.droppedColumns) layout.columns.push_back({&c, false});
    // Puts dropped columns back among the listed ones by number; the loop below relies on this
    // order for its number check and for the offsets.
    std::sort(layout.columns.begin(), layout.columns.end(),
              [](const ColumnPlan& a, const ColumnPlan& b) { return a.wanted->number < b.wanted->number; });
    if (layout.columns.empty()) throw WriteError("table \"" + layout.nameUtf8 + "\" has no columns");

    for (size_t i = 0; i < layout.columns.size(); ++i) {
        auto& c = layout.columns[i];
        const auto& wanted = *c.wanted;
        const std::string where = "table \"" + layout.nameUtf8 + "\", column \"" + format::toUtf8(wanted.name) + "\"";
        // In sorted order, number equals place only when there are no gaps or repeats: 0, 1, 1, 3
        // fails at place 2, where 1 is found.
        if (wanted.number != i)
            throw WriteError(where + ": column numbers must run 0, 1, 2, ... without gaps or repeats (found " +
                             std::to_string(wanted.number) + " in place " + std::to_string(i) + ")");
        // Still needed for system tables, whose names were not checked above. A dropped column may
        // be nameless.
        if (wanted.name.empty() && c.listed)
            throw WriteError("table \"" + layout.nameUtf8 + "\": a column has no name");
        const format::ColumnTypeFacts& facts = format::columnType(wanted.type);
        if (!facts.name)
            throw WriteError(where + ": type code " + std::to_string(unsigned(wanted.type)) + " is no column type");
        if (facts.writer == format::WriterSupport::Refused)
            throw WriteError(where + ": the writer cannot store a column of type " + facts.name);
        if ((wanted.type == ColumnType::Text || wanted.type == ColumnType::Binary) && wanted.length == 0)
            throw WriteError(where + ": a text or binary column needs a length");
        // An odd length would split a UTF-16 unit; 510 bytes are 255 units.
        if (wanted.type == ColumnType::Text && (wanted.length % 2 != 0 || wanted.length > 510))
            throw WriteError(where + ": a text column holds 1 to 255 characters");
        if (wanted.type == ColumnType::Binary && wanted.length > 510)
            throw WriteError(where + ": a binary column holds at most 510 bytes");
        c.fixed = !facts.variable;
        if (c.fixed) {
            c.fixedBytes = facts.fixedSize;
            // The offset is the sum of the fixed sizes before it: sizes 4, 8 and 2 give offsets 0,
            // 4 and 12 and an area of 14 bytes. Dropped columns take their share too.
            c.fixedOffset = layout.fixedAreaBytes;
            layout.fixedAreaBytes = uint16_t(layout.fixedAreaBytes + c.fixedBytes);
        } else {
            // Dropped columns use up an index as well: listed, dropped, listed get 0, 1 and 2,
            // with variableColumns at 3 and listedVariableColumns at 2.
            c.variableIndex = layout.variableColumns++;
            if (c.listed) ++layout.listedVariableColumns;
        }
    }
    return layout;
}

}  // namespace jet::writer
