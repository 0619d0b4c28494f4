/*
 * Builds the SQL for the font catalogue, runs it through the query engine and reads the rows back.
 * A CatalogueConnection opens the database, and a CatalogueRecordSet is bound to it before its
 * first query, since openQuery refuses to run without a connection. The opening methods differ
 * only in the SQL and parameters they hand to openQuery, which replaces the earlier result and
 * reports a failed open to the user. As the methods are noexcept, those that build strings catch
 * what that may throw and answer with false or an empty value.
 */
#include "catalogue/catalogue_queries.h"

#include <new>
#include <unordered_set>

#include "platform/platform.h"
#include "platform/program.h"
#include "base/file_name.h"
#include "base/text.h"
#include "jet/query/record_set.h"

namespace catalogue {

namespace {
constexpr wchar_t kProviderPart[] = L"Provider=Microsoft.Jet.OLEDB.4.0; Data Source=";
constexpr wchar_t kPasswordPart[] = L";Jet OLEDB:Database Password=";

std::wstring nameSearch() {
    return std::wstring(L"select * from ") + kCatalogueTable + L" where " + kNameColumn + L" like ? order by " +
           kFullListingOrder;
}
}  // namespace

// The nothrow form leaves engine_ null when there is no memory for the object, and the other
// methods test for that.
CatalogueConnection::CatalogueConnection() noexcept : engine_(new (std::nothrow) jet::query::Connection) {}
// Defined here because unique_ptr needs the complete engine type to delete it, and the header only
// declares that type.
CatalogueConnection::~CatalogueConnection() = default;

bool CatalogueConnection::ConnectCatalogue(const std::wstring& path, const std::wstring& password) noexcept {
    try {
        // With path C:\T\a.mdb and no password the text ends in "Data Source=C:\T\a.mdb"; a
        // password adds its own part and a closing semicolon.
        std::wstring text = kProviderPart + path;
        if (!password.empty()) text += kPasswordPart + password + L";";
        // Stored before the open is tried, so connectionString() also reports a string whose open
        // failed.
        if (!text.empty()) connectionString_ = std::move(text);
        if (connectionString_.empty() || !engine_) return false;
        engine_->close();
        return engine_->open(base::fromWide(connectionString_)).ok;
    } catch (...) {
        return false;
    }
}

CatalogueRecordSet::CatalogueRecordSet() noexcept : engine_(new (std::nothrow) jet::query::RecordSet) {}
CatalogueRecordSet::~CatalogueRecordSet() = default;

bool CatalogueRecordSet::BindConnection(CatalogueConnection& connection) noexcept {
    // Tests only that the engine object exists, not that a database is open; a refused call leaves
    // the earlier binding in place.
    if (!engine_ || !connection.exists()) return false;
    connection_ = &connection;
    return true;
}

bool CatalogueRecordSet::openQuery(const std::wstring& text, std::span<const std::wstring> parameters) noexcept {
    // The cursor is always client-side and static: nothing to ask for here.
    if (!connection_ || !engine_) return false;
    // The earlier result goes first, so it is lost even when the new query fails, and views taken
    // from it with FieldTextAt must no longer be used.
    engine_->close();
    jet::query::Outcome opened;
    try {
        lastQuery_ = text;
        jet::query::Command command;
        command.setText(base::fromWide(text));
        // Values are matched to the question marks by position, so they are added in the order in
        // which the text uses them.
        for (const std::wstring& value : parameters) command.addParameter(base::fromWide(value));
        opened = connection_->engine_ ? engine_->open(*connection_->engine_, command)
                                      : jet::query::Outcome::failure(u"The connection does not exist.");
    } catch (...) {
        opened = jet::query::Outcome::failure(u"Not enough memory to open the query.");
    }
    if (opened.ok) return true;
    // Leaves no result open after a failure.
    engine_->close();
    // No caption of its own: the platform's default is shown. Without the
    // memory for the box the program cannot go on.
    try {
        platform::messageBox(base::toWide(opened.description), MB_OK, nullptr);
    } catch (...) {
        platform::fatalError();
    }
    return false;
}

bool CatalogueRecordSet::OpenSorted(const wchar_t* table, const wchar_t* orderClause) noexcept {
    if (!table || !orderClause) return false;
    try {
        // Both arguments become part of the SQL as they stand, neither quoted nor bound, so they
        // must be valid SQL themselves.
        return openQuery(std::wstring(L"select * from ") + table + L" order by " + orderClause, {});
    } catch (...) {
        return false;
    }
}

bool CatalogueRecordSet::OpenNameSearch(const std::wstring& text) noexcept {
    try {
        // "Song" becomes "%Song%" and an empty text "%%"; wildcard characters inside the text are
        // not escaped.
        const std::wstring pattern = L"%" + text + L"%";
        return openQuery(nameSearch(), std::span(&pattern, 1));
    } catch (...) {
        return false;
    }
}

std::optional<std::vector<std::u16string>> CatalogueRecordSet::openFontNames(
    std::span<const std::u16string> names) noexcept {
    try {
        // Jet has no empty list: the empty name, which no font has, stands
        // for none.
        std::vector<std::wstring> values;
        for (const std::u16string& name : names) values.push_back(base::toWide(name));
        if (values.empty()) values.emplace_back();
        std::wstring query = std::wstring(L"select * from ") + kCatalogueTable + L" where " + kNameColumn + L" in (";
        // One question mark for each value: three names give "in (?, ?, ?)".
        for (size_t i = 0; i < values.size(); ++i) query += i == 0 ? L"?" : L", ?";
        query += std::wstring(L") order by ") + kFullListingOrder;
        if (!openQuery(query, values)) return std::nullopt;
        // The catalogue's own comparison may take two names as one that
        // Windows tells apart: only a row of a name asked for is an answer.
        std::unordered_set<std::u16string> asked, answered;
        // Filled from names, not values, so the empty entry added for an empty list does not count
        // as asked for.
        for (const std::u16string& name : names) asked.insert(base::foldedFileName(name));
        std::vector<std::u16string> held;
        // A count of −1 runs the loop no times.
        for (int32_t k = 0, n = RecordCount(); k < n; ++k) {
            const std::u16string_view name = FieldTextAt(k, kNameField);
            std::u16string folded = base::foldedFileName(name);
            // The insert reports false for a name already answered, which drops repeated rows.
            // What is kept is the catalogue's spelling, not the caller's.
            if (asked.count(folded) && answered.insert(std::move(folded)).second) held.emplace_back(name);
        }
        return held;
    } catch (...) {
        return std::nullopt;
    }
}

int32_t CatalogueRecordSet::RecordCount() const noexcept { return engine_ ? engine_->recordCount() : -1; }

void CatalogueRecordSet::MoveToIndex(int32_t k) noexcept {
    if (engine_) engine_->move(k);
}

std::wstring CatalogueRecordSet::ReadFieldText(const std::wstring& column) const noexcept {
    try {
        if (!engine_) return {};
        const std::optional<std::u16string_view> text = engine_->text(base::fromWide(column));
        // Returns a copy, which outlives the next open, unlike the view from FieldTextAt.
        return text ? base::toWide(*text) : std::wstring();
    } catch (...) {
        return {};
    }
}

std::u16string_view CatalogueRecordSet::FieldTextAt(int32_t k, std::u16string_view column) const noexcept {
    if (!engine_) return {};
    return engine_->textAt(k, column).value_or(std::u16string_view());
}

}  // namespace catalogue
