// The catalogue as the Jet reader sees it, for the in-process window tests
// under Wine: the oracle the list's rows are checked against. The file lies
// beside the test's exe, so that no Unix path crosses into Wine.
#pragma once

#include <windows.h>

#include <string>
#include <variant>
#include <vector>

#include "base/text.h"
#include "jet/format/database.h"

namespace tests::support {

struct Record {
    std::wstring name, address;
    bool operator<(const Record& o) const { return name != o.name ? name < o.name : address < o.address; }
    bool operator==(const Record& o) const { return name == o.name && address == o.address; }
};

// `file` in the folder of the running test's exe.
inline std::wstring besideTheTest(const wchar_t* file) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p(path);
    return p.substr(0, p.find_last_of(L"\\/") + 1) + file;
}

// Every live row of 数据表1 in table order.
inline std::vector<Record> readCatalogueRecords(const std::wstring& path) {
    const std::string ascii(path.begin(), path.end());  // the build tree's path is ASCII
    ::jet::Database db = ::jet::Database::fromFile(ascii);
    const ::jet::TableDef* table = db.findTable(u"数据表1");
    std::vector<Record> out;
    if (!table) return out;
    size_t nameAt = 0, addressAt = 0;
    for (size_t i = 0; i < table->columns.size(); ++i) {
        if (table->columns[i].name == u"字体名") nameAt = i;
        if (table->columns[i].name == u"下载地址") addressAt = i;
    }
    for (const auto& row : db.readRows(*table)) {
        auto text = [&](size_t i) {
            const auto* s = std::get_if<std::u16string>(&row[i]);
            return s ? base::toWide(*s) : std::wstring();
        };
        out.push_back({text(nameAt), text(addressAt)});
    }
    return out;
}

// Letter case aside as the catalogue's ASCII names compare.
inline std::wstring asciiLower(std::wstring s) {
    for (auto& c : s)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return s;
}

}  // namespace tests::support
