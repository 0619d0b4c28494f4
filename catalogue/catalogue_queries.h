// The main window's two database objects: the connection 数据库连接1
// (CatalogueConnection) and the record set 记录集1 (CatalogueRecordSet),
// on the portable query layer in jet/query in place of ADO and the Jet OLE DB
// provider.
//
// No operation throws or logs. The only message any of them shows is the
// description of a failed open, in a message box of the platform
// (platform::messageBox) with no owner, no caption of its own, an OK button and no
// icon; tests replace the platform's box.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace jet::query {
class Connection;
class RecordSet;
}  // namespace jet::query

namespace catalogue {

// The catalogue's table, the columns that the program reads, and the order
// of the whole listing.
inline constexpr wchar_t kCatalogueTable[] = L"数据表1";
inline constexpr wchar_t kNameColumn[] = L"字体名";
inline constexpr wchar_t kAddressColumn[] = L"下载地址";
inline constexpr wchar_t kFullListingOrder[] = L"字体名 ASC";
// The same column names as the engine takes them, for reads in place.
inline constexpr char16_t kNameField[] = u"字体名";
inline constexpr char16_t kAddressField[] = u"下载地址";

class CatalogueConnection {
public:
    CatalogueConnection() noexcept;  // empty when the engine object cannot be made
    ~CatalogueConnection();
    CatalogueConnection(const CatalogueConnection&) = delete;
    CatalogueConnection& operator=(const CatalogueConnection&) = delete;

    bool exists() const noexcept { return engine_ != nullptr; }

    // Opens the database at `path`; a non-empty password is passed on in the
    // connection string. Fails silently: false is the only sign.
    bool ConnectCatalogue(const std::wstring& path, const std::wstring& password) noexcept;

    // The last connection string given (empty before the first connect).
    const std::wstring& connectionString() const noexcept { return connectionString_; }

private:
    friend class CatalogueRecordSet;
    std::unique_ptr<jet::query::Connection> engine_;
    std::wstring connectionString_;
};

class CatalogueRecordSet {
public:
    CatalogueRecordSet() noexcept;  // empty when the engine object cannot be made
    ~CatalogueRecordSet();
    CatalogueRecordSet(const CatalogueRecordSet&) = delete;
    CatalogueRecordSet& operator=(const CatalogueRecordSet&) = delete;

    bool exists() const noexcept { return engine_ != nullptr; }

    // Remembers the connection that later queries run through; sends nothing.
    // The connection must outlive the record set (both belong to one window).
    bool BindConnection(CatalogueConnection& connection) noexcept;

    // "select * from <table> order by <orderClause>"; null arguments yield false.
    bool OpenSorted(const wchar_t* table, const wchar_t* orderClause) noexcept;
    // The rows of 数据表1 whose 字体名 is LIKE "%" + text + "%", by 字体名; the
    // pattern is only ever the value of the query's bound parameter.
    bool OpenNameSearch(const std::wstring& text) noexcept;
    // Which of these names the catalogue holds: opens the rows of 数据表1
    // whose 字体名 equals any of `names` (letter case aside), by 字体名, and
    // answers with the names of those rows that are one of `names` as file
    // names compare (base::sameFileName), each once, in the rows' order;
    // nothing when the query fails. Every name is only ever the value of one
    // of the query's bound parameters. No names: no rows.
    std::optional<std::vector<std::u16string>> openFontNames(std::span<const std::u16string> names) noexcept;

    int32_t RecordCount() const noexcept;  // −1 when no result is open
    void MoveToIndex(int32_t k) noexcept;  // k rows after the first; errors swallowed
    // The current row's value of `column`; the empty text when there is none,
    // when the value is null, or on any error.
    std::wstring ReadFieldText(const std::wstring& column) const noexcept;
    // The value that ReadFieldText would give after MoveToIndex(k), read in
    // place without moving: valid until the next open; empty where
    // ReadFieldText would be, and for a k outside 0..RecordCount() − 1.
    std::u16string_view FieldTextAt(int32_t k, std::u16string_view column) const noexcept;

    // The text of the last query opened or tried.
    const std::wstring& lastQueryText() const noexcept { return lastQuery_; }

private:
    bool openQuery(const std::wstring& text, std::span<const std::wstring> parameters) noexcept;

    std::unique_ptr<jet::query::RecordSet> engine_;
    CatalogueConnection* connection_ = nullptr;
    std::wstring lastQuery_;
};

}  // namespace catalogue
