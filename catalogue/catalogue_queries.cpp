#include "catalogue/catalogue_queries.h"

#include <new>

#include "platform/platform.h"
#include "platform/program.h"
#include "jet/query/record_set.h"

namespace morvane::catalogue {

namespace {
constexpr wchar_t kProviderPart[] = L"Provider=Microsoft.Jet.OLEDB.4.0; Data Source=";
constexpr wchar_t kPasswordPart[] = L";Jet OLEDB:Database Password=";
constexpr wchar_t kNameSearch[] = L"select * from 数据表1 where 字体名 like ? order by 字体名 ASC";
constexpr wchar_t kNamesHead[] = L"select * from 数据表1 where 字体名 in (";
constexpr wchar_t kNamesTail[] = L") order by 字体名 ASC";

// wchar_t is UTF-16 on Windows, so the texts pass over unchanged.
static_assert(sizeof(wchar_t) == sizeof(char16_t));
std::u16string toEngine(const std::wstring& s) { return std::u16string(s.begin(), s.end()); }
std::wstring fromEngine(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }
}  // namespace

CatalogueConnection::CatalogueConnection() noexcept : engine_(new (std::nothrow) jet::query::Connection) {}
CatalogueConnection::~CatalogueConnection() = default;

bool CatalogueConnection::ConnectCatalogue(const std::wstring& path, const std::wstring& password) noexcept {
    try {
        std::wstring text = kProviderPart + path;
        if (!password.empty()) text += kPasswordPart + password + L";";
        if (!text.empty()) connectionString_ = std::move(text);
        if (connectionString_.empty() || !engine_) return false;
        engine_->close();
        return engine_->open(toEngine(connectionString_)).ok;
    } catch (...) {
        return false;
    }
}

CatalogueRecordSet::CatalogueRecordSet() noexcept : engine_(new (std::nothrow) jet::query::RecordSet) {}
CatalogueRecordSet::~CatalogueRecordSet() = default;

bool CatalogueRecordSet::BindConnection(CatalogueConnection& connection) noexcept {
    if (!engine_ || !connection.exists()) return false;
    connection_ = &connection;
    return true;
}

bool CatalogueRecordSet::openQuery(const std::wstring& text, std::span<const std::wstring> parameters) noexcept {
    // The cursor is always client-side and static: nothing to ask for here.
    if (!connection_ || !engine_) return false;
    engine_->close();
    jet::query::Outcome opened;
    try {
        lastQuery_ = text;
        jet::query::Command command;
        command.setText(toEngine(text));
        for (const std::wstring& value : parameters) command.addParameter(toEngine(value));
        opened = connection_->engine_ ? engine_->open(*connection_->engine_, command)
                                      : jet::query::Outcome::failure(u"The connection does not exist.");
    } catch (...) {
        opened = jet::query::Outcome::failure(u"Not enough memory to open the query.");
    }
    if (opened.ok) return true;
    engine_->close();
    // No caption of its own: the platform's default is shown. Without the
    // memory for the box the program cannot go on.
    try {
        platform::messageBox(fromEngine(opened.description), MB_OK, nullptr);
    } catch (...) {
        platform::fatalError();
    }
    return false;
}

bool CatalogueRecordSet::OpenSorted(const wchar_t* table, const wchar_t* orderClause) noexcept {
    if (!table || !orderClause) return false;
    try {
        return openQuery(std::wstring(L"select * from ") + table + L" order by " + orderClause, {});
    } catch (...) {
        return false;
    }
}

bool CatalogueRecordSet::OpenNameSearch(const std::wstring& text) noexcept {
    try {
        const std::wstring pattern = L"%" + text + L"%";
        return openQuery(kNameSearch, std::span(&pattern, 1));
    } catch (...) {
        return false;
    }
}

bool CatalogueRecordSet::openFontNames(const std::vector<std::wstring>& names) noexcept {
    try {
        // Jet has no empty list: the empty name, which no font has, stands
        // for none.
        static const std::vector<std::wstring> kNone{std::wstring()};
        const std::vector<std::wstring>& values = names.empty() ? kNone : names;
        std::wstring query = kNamesHead;
        for (size_t i = 0; i < values.size(); ++i) query += i == 0 ? L"?" : L", ?";
        query += kNamesTail;
        return openQuery(query, values);
    } catch (...) {
        return false;
    }
}

int32_t CatalogueRecordSet::RecordCount() const noexcept { return engine_ ? engine_->recordCount() : -1; }

void CatalogueRecordSet::MoveToIndex(int32_t k) noexcept {
    if (engine_) engine_->move(k);
}

std::wstring CatalogueRecordSet::ReadFieldText(const std::wstring& column) const noexcept {
    try {
        if (!engine_) return {};
        const std::optional<std::u16string_view> text = engine_->text(toEngine(column));
        return text ? std::wstring(text->begin(), text->end()) : std::wstring();
    } catch (...) {
        return {};
    }
}

}  // namespace morvane::catalogue
