// Fuzzes the whole road that the program's catalogue takes, from the file's
// bytes: the input is written to a file beside the target, and the
// connection opens it through a connection string worded as the program's,
// so every query reads it as the program does, page by page through the
// file reader's runs and single pages. Then: connect with the empty password, open the full listing and a name
// search as the program words them, and read every field of every row by
// position, as well as the positions before the first and after the last
// row. Any input must end in a failed Outcome or in a result that keeps the
// record set's promises; nothing may crash or throw.
//
// The test suite runs it briefly (CTest catalogue_path_fuzz);
// scripts/fuzz-campaign.sh runs it long. The input is the file; the seeds
// are the built catalogue, small catalogues made by the builder and the
// reader's fixtures.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/file.h"
#include "jet/query/collation.h"
#include "jet/query/record_set.h"

using namespace jet::query;

namespace {

constexpr std::u16string_view kTable = u"数据表1";
constexpr std::u16string_view kNameColumn = u"字体名";
constexpr std::u16string_view kListing = u"select * from 数据表1 order by 字体名 ASC";
constexpr std::u16string_view kSearch = u"select * from 数据表1 where 字体名 like ? order by 字体名 ASC";
// The name search's pattern for a typed "shx", which most names contain.
constexpr std::u16string_view kPattern = u"%shx%";

void require(bool condition) {
    if (!condition) std::abort();
}

// A column name that the file may or may not have: reading it must fail
// exactly when the table has no column of that name in any letter case.
constexpr std::u16string_view kOtherColumn = u"no such column";

// Every column of every row read by position, then the two positions
// without a current row and the positions beyond them.
void readEveryField(RecordSet& rs, const std::vector<std::u16string>& columns) {
    bool otherExists = false;
    for (const std::u16string& column : columns) otherExists = otherExists || collation::sameName(column, kOtherColumn);
    const int32_t n = rs.recordCount();
    require(n >= 0);
    for (int32_t k = 0; k < n; ++k) {
        require(static_cast<bool>(rs.move(k)));
        require(rs.hasCurrentRow());
        for (const std::u16string& column : columns) {
            jet::Value value;
            require(static_cast<bool>(rs.read(column, value)));
            const auto text = rs.text(column);
            require(text.has_value() ==
                    (std::holds_alternative<std::u16string>(value) || std::holds_alternative<std::monostate>(value)));
            if (const auto* stored = std::get_if<std::u16string>(&value)) require(*text == *stored);
        }
    }
    if (n > 0) {
        // Once, not every row: a failed read costs an exception inside.
        require(static_cast<bool>(rs.move(0)));
        jet::Value other;
        require(static_cast<bool>(rs.read(kOtherColumn, other)) == otherExists);
    }
    for (const int32_t k : {-1, n}) {
        require(static_cast<bool>(rs.move(k)));
        require(!rs.hasCurrentRow());
        jet::Value none;
        require(!rs.read(kNameColumn, none));
        require(!rs.text(kNameColumn));
    }
    require(!rs.move(-2));
    require(!rs.move(n + 1));
    require(rs.recordCount() == n);
}

// The names of the rows in the result's order; a name that is not a text
// (a non-text column, or null) is left out.
std::vector<std::u16string> names(RecordSet& rs) {
    std::vector<std::u16string> out;
    for (int32_t k = 0; k < rs.recordCount(); ++k) {
        require(static_cast<bool>(rs.move(k)));
        jet::Value name;
        require(static_cast<bool>(rs.read(kNameColumn, name)));
        if (const auto* text = std::get_if<std::u16string>(&name)) out.push_back(*text);
    }
    return out;
}

bool ascending(const std::vector<std::u16string>& texts) {
    for (size_t i = 1; i < texts.size(); ++i)
        if (collation::compare(texts[i - 1], texts[i]) > 0) return false;
    return true;
}

// The file that each input is written to: one for each process, beside the
// target, so that the campaign's processes do not share one and nothing
// lands outside the build tree.
std::string inputPath;
std::u16string connectionString;

void removeInput() { std::remove(inputPath.c_str()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char*** argv) {
    const std::filesystem::path self = std::filesystem::absolute((*argv)[0]);
    inputPath = (self.parent_path() / ("catalogue_path_fuzz-" + std::to_string(getpid()) + ".mdb")).string();
    connectionString = u"Provider=Microsoft.Jet.OLEDB.4.0; Data Source=";
    for (const char c : inputPath) {
        if (static_cast<unsigned char>(c) >= 0x80) std::abort();  // the build tree's path is ASCII
        connectionString += char16_t(c);
    }
    std::atexit(removeInput);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        base::File file = base::File::open(inputPath.c_str(), "wb");
        require(bool(file));
        require(std::fwrite(data, 1, size, file.get()) == size);
        require(file.close());
    }
    Connection connection;
    const Outcome connected = connection.open(connectionString);
    require(connected.ok == connection.isOpen());
    if (!connected) {
        require(!connected.description.empty());
        return 0;
    }

    RecordSet listing;
    const Outcome listed = listing.open(connection, kListing);
    if (!listed) {
        require(!listed.description.empty() && listing.recordCount() == -1);
        return 0;
    }
    // Opened, so the table exists, and under this very name: no other name
    // folds to it.
    const auto tables = connection.source()->read();
    const jet::TableDef* table = tables->findTable(kTable);
    require(table != nullptr);
    std::vector<std::u16string> columns;
    for (const jet::ColumnDef& c : table->columns) columns.push_back(c.name);
    readEveryField(listing, columns);
    const std::vector<std::u16string> all = names(listing);
    require(ascending(all));

    Command command;
    command.setText(std::u16string(kSearch));
    command.setParameter(std::u16string(kPattern));
    RecordSet search;
    const Outcome searched = search.open(connection, command);
    if (!searched) {
        // Only a name column that is not text can fail LIKE once the listing opened.
        require(!searched.description.empty() && search.recordCount() == -1);
        return 0;
    }
    readEveryField(search, columns);
    const std::vector<std::u16string> found = names(search);
    require(ascending(found));
    const collation::LikePattern pattern(kPattern);
    size_t matching = 0;
    for (const std::u16string& name : all) matching += pattern.matches(name);
    require(found.size() == matching && static_cast<size_t>(search.recordCount()) == matching);
    for (const std::u16string& name : found) require(pattern.matches(name));
    return 0;
}
