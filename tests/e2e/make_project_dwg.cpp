// Writes the DWG drawings of a test-made project, as make_project.py lists
// them, with the tests' own DWG writer:
//   make_project_dwg <list.txt>
// The list (UTF-8) holds one drawing a line, its fields separated by tabs:
// the container (2000, 2004, 2007 or 2018), the file's path as Windows
// names it, the fonts its styles name and the paths its external references
// saved, each of the last two separated by "|"; a fifth field "cut" writes
// only the file's first half, which no reader can take for a whole drawing.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/file.h"
#include "base/text.h"
#include "tests/drawing_dwg/dwg_writer.h"

namespace {

using tests::drawing_dwg::Container;

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    if (text.empty()) return parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    if (text.back() == separator) parts.emplace_back();
    return parts;
}

bool containerOf(const std::string& name, Container& container) {
    // clang-format off
    static const struct { const char* name; Container container; } kContainers[] = {
        {"2000", Container::r2000}, {"2004", Container::r2004},
        {"2007", Container::r2007}, {"2018", Container::r2018},
    };
    // clang-format on
    for (const auto& c : kContainers)
        if (name == c.name) {
            container = c.container;
            return true;
        }
    return false;
}

bool write(const std::u16string& path, const std::vector<uint8_t>& bytes) {
    base::File file(_wfopen(base::toWide(path).c_str(), L"wb"));
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    return file.close() && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_project_dwg <list.txt>\n");
        return 2;
    }
    std::ifstream list(argv[1], std::ios::binary);
    if (!list) {
        std::fprintf(stderr, "make_project_dwg: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string line;
    size_t written = 0;
    while (std::getline(list, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const std::vector<std::string> fields = split(line, '\t');
        tests::drawing_dwg::Drawing drawing;
        if (fields.size() < 4 || !containerOf(fields[0], drawing.container)) {
            std::fprintf(stderr, "make_project_dwg: bad line: %s\n", line.c_str());
            return 1;
        }
        for (const std::string& font : split(fields[2], '|')) {
            tests::drawing_dwg::Style style;
            style.name = u"S" + base::fromUtf8(std::to_string(drawing.styles.size()));
            style.font = base::fromUtf8(font);
            drawing.styles.push_back(style);
        }
        for (const std::string& path : split(fields[3], '|'))
            drawing.externalReferences.push_back(
                {u"X" + base::fromUtf8(std::to_string(drawing.externalReferences.size())), base::fromUtf8(path)});
        std::vector<uint8_t> bytes = tests::drawing_dwg::writeDwg(drawing);
        if (fields.size() > 4 && fields[4] == "cut") bytes.resize(bytes.size() / 2);
        if (!write(base::fromUtf8(fields[1]), bytes)) {
            std::fprintf(stderr, "make_project_dwg: cannot write %s\n", fields[1].c_str());
            return 1;
        }
        ++written;
    }
    std::printf("%zu drawings written\n", written);
    return 0;
}
