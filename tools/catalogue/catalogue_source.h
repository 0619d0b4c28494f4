// The catalogue's text source (resources/catalogue/fonts.tsv) and the
// database made from it.
#pragma once

#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

#include "jet/writer/schema.h"

namespace tools::catalogue {

class SourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SourceRow {
    bool deleted = false;
    std::u16string fullName;  // the font's whole file name, kept by the dropped column
    std::u16string name;      // 字体名
    std::u16string address;   // 下载地址
};

// One row a line: state ("live" or "deleted"), full name, name, address,
// separated by tabs.  Lines beginning with '#' are comments.  Throws
// SourceError naming the line for anything else.
std::vector<SourceRow> readSource(std::istream& in);

inline constexpr uint32_t kCataloguePages = 242;

// The catalogue file: table 数据表1 as the program expects it, in the
// file's fixed size (0: as many pages as its rows need).
jet::writer::DatabaseSpec catalogueDatabase(const std::vector<SourceRow>& rows, uint32_t pages = kCataloguePages);

// A larger catalogue for measuring: the rows `copies` times over, copy 0 as
// they are, copy k with k before each name's extension ("txt.shx" becomes
// "txt7.shx"), the name cut where it would outgrow its column.
std::vector<SourceRow> repeatedRows(const std::vector<SourceRow>& rows, size_t copies);

}  // namespace tools::catalogue
