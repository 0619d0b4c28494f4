/*
 * Turns database values and a command's output into plain strings, so that tests can compare the
 * two. A value goes through one visitor that picks the text by the type held. On the other side, a
 * command's whole output is captured and then cut into records and fields at control characters.
 */
#include "tests/jet/support.h"

#include <cstdio>
#include <cstdlib>

#include "jet/format/text.h"

namespace tests::jet {

std::string utf8(std::u16string_view s) { return ::jet::format::toUtf8(s); }

std::string show(const ::jet::Value& v) {
    struct {
        std::string operator()(std::monostate) const { return "<null>"; }
        std::string operator()(bool b) const { return b ? "1" : "0"; }
        std::string operator()(int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const {
            char buf[64];
            // Ten significant digits at most, trailing zeros dropped: 36526.25 stays "36526.25".
            std::snprintf(buf, sizeof buf, "%.10g", d);
            return buf;
        }
        std::string operator()(const std::u16string& s) const { return utf8(s); }
        std::string operator()(const std::vector<uint8_t>& b) const {
            std::string out = "0x";
            // Two hex digits and the terminating NUL; an empty blob gives "0x", distinct from
            // "<null>".
            char buf[3];
            for (uint8_t c : b) {
                std::snprintf(buf, sizeof buf, "%02x", c);
                out += buf;
            }
            return out;
        }
    } visitor;
    return std::visit(visitor, v);
}

size_t readEverything(const ::jet::Database& db) {
    size_t rows = 0;
    // Names for which no definition is found add nothing to the count.
    for (const std::u16string& name : db.tableNames(true))
        if (const ::jet::TableDef* t = db.findTable(name))
            db.forEachRow(*t, [&](std::span<const ::jet::Value>) { ++rows; });
    return rows;
}

std::vector<std::vector<std::string>> splitRecords(std::string out) {
    std::vector<std::vector<std::string>> rows;
    // Left in place, the last 0x1E would yield an extra record with one empty field.
    if (!out.empty() && out.back() == '\x1e')  // mdb-export ends every row, the last one too
        out.pop_back();
    if (out.empty()) return rows;
    size_t start = 0;
    for (;;) {
        size_t end = out.find('\x1e', start);
        std::string line = out.substr(start, end == std::string::npos ? std::string::npos : end - start);
        rows.emplace_back();
        // Empty fields are kept: "a", 0x1F, 0x1F, "b" gives "a", "" and "b".
        for (size_t f = 0;;) {
            size_t g = line.find('\x1f', f);
            rows.back().push_back(line.substr(f, g == std::string::npos ? std::string::npos : g - f));
            if (g == std::string::npos) break;
            f = g + 1;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return rows;
}

std::string run(const std::string& command, int* status) {
    std::string out;
#ifdef _WIN32
    // Binary mode keeps Windows from translating line ends in the output.
    FILE* p = _popen(command.c_str(), "rb");
#else
    FILE* p = popen(command.c_str(), "r");
#endif
    if (!p) {
        if (status) *status = -1;
        return out;
    }
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
#ifdef _WIN32
    int rc = _pclose(p);
#else
    int rc = pclose(p);
#endif
    // On POSIX this is pclose()'s wait status, not the bare exit code; 0 still means success.
    if (status) *status = rc;
    return out;
}

}  // namespace tests::jet
