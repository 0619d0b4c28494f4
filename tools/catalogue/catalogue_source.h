// The catalogue's text source (resources/catalogue/fonts.tsv) and the
// database made from it.
#pragma once

#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

#include "jet/writer/schema.h"

namespace morvane::catalogue {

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

// The catalogue file: table 数据表1 as the program expects it, in the
// file's fixed size.
jet::writer::DatabaseSpec catalogueDatabase(const std::vector<SourceRow>& rows);

inline constexpr uint32_t kCataloguePages = 242;

}  // namespace morvane::catalogue
