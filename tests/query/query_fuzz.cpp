// Fuzzes the query text and the bound parameter against an in-memory
// catalogue. The input is UTF-16LE; a U+0000 splits it into query text and
// parameters (a U+0001 between two), and without one the whole input is the
// parameter of the program's own name search. Beyond "no crash": a search must find exactly
// the rows that a plain dynamic-programming LIKE accepts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "jet/query/collation.h"
#include "jet/query/connection_string.h"
#include "jet/query/outcome.h"
#include "jet/query/record_set.h"
#include "tests/query/fake_catalogue.h"

using namespace jet::query;

namespace {

constexpr std::u16string_view kSearch = u"select * from 数据表1 where 字体名 like ? order by 字体名 ASC";

std::u32string folded(std::u16string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
        out += collation::fold(c);
    }
    return out;
}

bool referenceLike(std::u16string_view pattern, std::u16string_view text) {
    const std::u32string p = folded(pattern), t = folded(text);
    // ok[j]: the first i characters of t match the first j of p.
    std::vector<char> ok(p.size() + 1, 0), next(p.size() + 1);
    ok[0] = 1;
    for (size_t j = 1; j <= p.size() && p[j - 1] == U'%'; ++j) ok[j] = 1;
    for (size_t i = 1; i <= t.size(); ++i) {
        next[0] = 0;
        for (size_t j = 1; j <= p.size(); ++j) {
            if (p[j - 1] == U'%')
                next[j] = next[j - 1] || ok[j];
            else
                next[j] = ok[j - 1] && (p[j - 1] == U'_' || p[j - 1] == t[i - 1]);
        }
        ok.swap(next);
    }
    return ok[p.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string units;
    for (size_t i = 0; i + 1 < size; i += 2) units += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    const size_t split = units.find(u'\0');
    const bool ownQuery = split != std::u16string::npos;
    const std::u16string query = ownQuery ? units.substr(0, split) : std::u16string(kSearch);
    const std::u16string parameter = ownQuery ? units.substr(split + 1) : units;

    try {
        parseConnectionString(query);
    } catch (const QueryError&) {
    }

    static const auto fonts = tests::query::fakeFonts();
    Connection connection;
    if (!connection.open(tests::query::fakeCatalogue(fonts))) std::abort();
    Command command;
    command.setText(query);
    if (ownQuery && parameter.empty()) {
        command.clearParameter();
    } else if (ownQuery) {
        // A U+0001 separates the values of a query with several parameters.
        command.clearParameter();
        for (size_t start = 0, end;; start = end + 1) {
            end = parameter.find(u'\x01', start);
            command.addParameter(parameter.substr(start, end == std::u16string::npos ? end : end - start));
            if (end == std::u16string::npos) break;
        }
    } else {
        command.setParameter(parameter);
    }
    RecordSet rs;
    const Outcome opened = rs.open(connection, command);
    if (!opened) {
        if (opened.description.empty() || rs.recordCount() != -1) std::abort();
        return 0;
    }
    const int32_t n = rs.recordCount();
    if (n < 0 || static_cast<size_t>(n) > fonts.size()) std::abort();
    size_t expected = 0;
    for (const auto& f : fonts) expected += referenceLike(parameter, f.name);
    if (!ownQuery && static_cast<size_t>(n) != expected) std::abort();
    jet::Value previous;
    for (int32_t k = -1; k <= n; ++k) {
        if (!rs.move(k)) std::abort();
        jet::Value v;
        const bool read = static_cast<bool>(rs.read(u"字体名", v));
        if (read != (k >= 0 && k < n)) std::abort();
        if (!read) continue;
        const auto* name = std::get_if<std::u16string>(&v);
        if (!name) std::abort();
        if (!ownQuery) {
            if (!referenceLike(parameter, *name)) std::abort();
            if (k > 0 && collation::compare(std::get<std::u16string>(previous), *name) > 0) std::abort();
        }
        previous = v;
    }
    return 0;
}
