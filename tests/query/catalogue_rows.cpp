// Lists 数据表1 of each catalogue named on standard input as the program
// lists it, for the oracle campaign (scripts/oracle-campaign.sh):
//   catalogue_rows <suffix>  < one file a line
// The file is opened through the connection string, the full listing opened
// as the program words it and every row's 下载地址 and 字体名 read. Into the
// file of that name with <suffix> added goes "ok" and a line break, then
// the rows (values separated by 0x1F, rows by 0x1E, a null as 0x01, as
// tests/support/mdb_reader.mjs writes them), or "refused", a tab and the
// description of the failure.
#include <fstream>
#include <iostream>
#include <string>

#include "jet/query/record_set.h"
#include "jet/query/text.h"

using namespace jet::query;

namespace {

constexpr std::u16string_view kListing = u"select * from 数据表1 order by 字体名 ASC";
constexpr std::u16string_view kColumns[] = {u"下载地址", u"字体名"};

std::string listing(const std::string& path) {
    Connection connection;
    const Outcome connected = connection.open(u"Provider=Microsoft.Jet.OLEDB.4.0; Data Source=" + fromUtf8(path));
    if (!connected) return "refused\t" + toUtf8(connected.description) + "\n";
    RecordSet rs;
    const Outcome listed = rs.open(connection, kListing);
    if (!listed) return "refused\t" + toUtf8(listed.description) + "\n";
    std::string out = "ok\n";
    for (int32_t k = 0; k < rs.recordCount(); ++k) {
        if (k > 0) out += '\x1e';
        rs.move(k);
        for (size_t c = 0; c < std::size(kColumns); ++c) {
            if (c > 0) out += '\x1f';
            jet::Value value;
            if (!rs.read(kColumns[c], value) || jet::isNull(value))
                out += '\x01';
            else if (const auto* text = std::get_if<std::u16string>(&value))
                out += toUtf8(*text);
            else
                out += '-';
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: catalogue_rows <suffix>  < files\n";
        return 2;
    }
    for (std::string path; std::getline(std::cin, path);) {
        if (path.empty()) continue;
        std::ofstream(path + argv[1], std::ios::binary) << listing(path);
    }
    return 0;
}
