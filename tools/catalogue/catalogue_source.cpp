/*
 * Parses tab-separated text strictly into rows, then turns rows into the description of a
 * one-table database for a writer to build. The first bad line ends the parse with an exception,
 * so a caller gets either all the rows or none. Rows may go through the multiplying step between
 * the two, which takes and returns the same row type. The column numbers and widths below tie the
 * steps together, and no state is kept between calls.
 */
#include "tools/catalogue/catalogue_source.h"

#include <algorithm>

#include "jet/format/text.h"

namespace tools::catalogue {
namespace {

constexpr char kLive[] = "live";
constexpr char kDeleted[] = "deleted";
constexpr size_t kFields = 4;

// Column 0 held the full names before they were cut to the width of
// 字体名; the column was dropped, its values stayed in the rows.
constexpr uint16_t kFullNameColumn = 0;
constexpr uint16_t kAddressColumn = 1;
constexpr uint16_t kNameColumn = 2;
constexpr uint16_t kAddressChars = 255;
constexpr uint16_t kNameChars = 20;

}  // namespace

std::vector<SourceRow> readSource(std::istream& in) {
    std::vector<SourceRow> rows;
    std::string line;
    for (size_t number = 1; std::getline(in, line); ++number) {
        // Never returns: it throws, so the checks below need no else branch and the code after
        // them can rely on what they tested.
        auto fail = [&](const std::string& why) {
            throw SourceError("catalogue source, line " + std::to_string(number) + ": " + why);
        };
        // std::getline removes only the "\n", so with a stream opened as binary a CRLF ending
        // would otherwise end up inside the address, the last field.
        if (!line.empty() && line.back() == '\r') fail("carriage return at the end of the line");
        if (line.empty()) fail("empty line");
        if (line[0] == '#') continue;
        std::vector<std::string> fields;
        // N tabs give N + 1 fields. A tab at the end of the line yields an empty last field, which
        // counts here and is refused further down.
        for (size_t start = 0;;) {
            const size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        if (fields.size() != kFields)
            fail(std::to_string(fields.size()) + " fields, expected " + std::to_string(kFields));
        SourceRow row;
        if (fields[0] == kDeleted) {
            row.deleted = true;
        } else if (fields[0] != kLive) {
            fail("state \"" + fields[0] + "\" is neither \"live\" nor \"deleted\"");
        }
        auto utf16 = [&](const std::string& field) {
            jet::format::Utf8Error error;
            std::u16string text = jet::format::fromUtf8(field, &error);
            if (error.why) fail("malformed UTF-8 at byte " + std::to_string(error.byte) + ": " + error.why);
            return text;
        };
        row.fullName = utf16(fields[1]);
        row.name = utf16(fields[2]);
        row.address = utf16(fields[3]);
        if (row.name.empty() || row.address.empty() || row.fullName.empty()) fail("an empty field");
        rows.push_back(std::move(row));
    }
    // A read error ends the loop just as the end of the input does; without this check a truncated
    // list would pass as complete.
    if (in.bad()) throw SourceError("catalogue source: read error");
    return rows;
}

jet::writer::DatabaseSpec catalogueDatabase(const std::vector<SourceRow>& rows, uint32_t pages) {
    using namespace jet::writer;
    TableSpec table;
    table.name = u"数据表1";
    table.columns = {textColumn(u"下载地址", kAddressColumn, kAddressChars),
                     textColumn(u"字体名", kNameColumn, kNameChars)};
    table.droppedColumns = {textColumn(u"字体全名", kFullNameColumn, kAddressChars)};
    for (const auto& r : rows) {
        Row row;
        row.deleted = r.deleted;
        // Values are placed by column number, so the dropped column 0 needs its slot too. The
        // order differs from the text line, where the name comes before the address.
        row.values.resize(3);
        row.values[kFullNameColumn] = r.fullName;
        row.values[kAddressColumn] = r.address;
        row.values[kNameColumn] = r.name;
        table.rows.push_back(std::move(row));
    }
    DatabaseSpec wanted;
    wanted.tables.push_back(std::move(table));
    wanted.collation = kChinesePrc;
    wanted.pageCount = pages;
    return wanted;
}

namespace {

// `name` with `mark` before its extension (the part from its last "."), the
// part before it cut so that the whole holds at most `most` characters.
std::u16string marked(const std::u16string& name, const std::u16string& mark, size_t most) {
    size_t dot = name.rfind(u'.');
    // Without a dot, or with only a leading one, there is no extension and the mark goes at the
    // end.
    if (dot == std::u16string::npos || dot == 0) dot = name.size();
    const std::u16string extension = name.substr(dot);
    // With most = 20, mark "12" and extension ".shx", room is 14: "abcdefghijklmnop.shx" becomes
    // "abcdefghijklmn12.shx".
    const size_t room = most > mark.size() + extension.size() ? most - mark.size() - extension.size() : 0;
    return name.substr(0, std::min(dot, room)) + mark + extension;
}

}  // namespace

std::vector<SourceRow> repeatedRows(const std::vector<SourceRow>& rows, size_t copies) {
    std::vector<SourceRow> out;
    out.reserve(rows.size() * copies);
    for (size_t k = 0; k < copies; ++k)
        for (const SourceRow& r : rows) {
            SourceRow copy = r;
            if (k > 0) {
                const std::string digits = std::to_string(k);
                const std::u16string mark(digits.begin(), digits.end());
                copy.name = marked(r.name, mark, kNameChars);
                copy.fullName = marked(r.fullName, mark, kAddressChars);
            }
            out.push_back(std::move(copy));
        }
    return out;
}

}  // namespace tools::catalogue
