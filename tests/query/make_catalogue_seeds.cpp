// Writes small catalogues for the seeds of catalogue_path_fuzz:
//   make_catalogue_seeds <fonts.tsv> <mrvn.mdb> <directory>
// The built catalogue is a seed as it is; beside it, the builder's own
// database made from every 37th of its rows (some of them deleted) and every
// row whose name is not ASCII, without the catalogue's padding to its fixed size,
// once without and once with a database password; and the built catalogue
// cut to its first pages. Small files let the fuzzer mutate the catalogue's
// structures many times faster.
//
// A file cut short is refused as soon as its usage map marks a page past its
// end, so the cut one's maps are made true again: they mark only the pages
// that are left, and the definition counts the rows that are left. It keeps
// enough rows for the sort of large results.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "jet/format/data_page.h"
#include "jet/format/table_definition.h"
#include "jet/format/usage_map.h"
#include "jet/writer/database_writer.h"
#include "tools/catalogue/catalogue_source.h"

namespace {

constexpr size_t kEveryNth = 37;
// Pages kept of the built catalogue: its system pages and the first fifteen
// data pages of 数据表1, some 370 live rows; within the fuzz target's length.
constexpr uint32_t kCutPages = 24;

bool write(const std::string& path, const jet::writer::ByteBuffer& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    return bool(out);
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Clears the bits of an inline usage map (the builder writes no other kind)
// for the pages from `end` on.
void cutMap(std::vector<uint8_t>& file, uint32_t pointer, uint32_t end) {
    using namespace jet::format;
    const Pages pages(file);
    const DataPage page(pages.page(pointerPage(pointer), PageType::Data, "usage map"));
    const Bytes row = page.rowBytes(page.slot(pointerRow(pointer)));
    if (row.u8(0) != usage_map_layout::kInlineMap) throw std::runtime_error("the catalogue's usage map is not inline");
    const size_t at = size_t(row.data() - file.data());
    const uint32_t first = row.u32(usage_map_layout::kInlineStartOffset);
    for (size_t bit = 0; bit < (row.size() - usage_map_layout::kInlineBitmapOffset) * 8; ++bit)
        if (first + bit >= end) file[at + usage_map_layout::kInlineBitmapOffset + bit / 8] &= uint8_t(~(1u << bit % 8));
}

std::vector<uint8_t> cutCatalogue(std::vector<uint8_t> file) {
    using namespace jet::format;
    const uint32_t definition = jet::Database(file).findTable(u"数据表1")->definitionPage;
    jet::TableDef def;
    TableLayout layout;
    readTableDefinition(Pages(file), definition, u"数据表1", def, layout);
    file.resize(size_t(kCutPages) * kPageSize);
    cutMap(file, layout.usedPagesMap, kCutPages);
    cutMap(file, layout.freePagesMap, kCutPages);
    // The live rows left, counted on the pages: a reader refuses a table
    // whose definition counts other than its pages hold.
    const Pages cut(file);
    size_t rows = 0;
    for (uint32_t number = 0; number < kCutPages; ++number) {
        if (file[size_t(number) * kPageSize] != uint8_t(PageType::Data)) continue;
        const DataPage page(cut.page(number, PageType::Data, "cut catalogue"));
        if (page.owner() != definition) continue;
        for (uint16_t i = 0; i < page.rowCount(); ++i) rows += page.slot(i).deleted ? 0 : 1;
    }
    const size_t count = size_t(definition) * kPageSize + table_definition_layout::kRowCountOffset;
    for (size_t i = 0; i < 4; ++i) file[count + i] = uint8_t(rows >> 8 * i);
    return file;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: make_catalogue_seeds <source.tsv> <mrvn.mdb> <directory>\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) throw std::runtime_error(std::string("cannot open ") + argv[1]);
        const auto all = tools::catalogue::readSource(in);
        std::vector<tools::catalogue::SourceRow> some;
        for (size_t i = 0; i < all.size(); ++i) {
            bool ascii = true;
            for (char16_t c : all[i].name) ascii = ascii && c < 0x80;
            if (i % kEveryNth == 0 || !ascii) some.push_back(all[i]);
        }
        auto wanted = tools::catalogue::catalogueDatabase(some);
        wanted.pageCount = 0;
        const std::string dir = argv[3];
        bool ok = write(dir + "/small_catalogue.mdb", jet::writer::writeDatabase(wanted));
        wanted.password = u"pw";
        ok = write(dir + "/small_catalogue_password.mdb", jet::writer::writeDatabase(wanted)) && ok;
        ok = write(dir + "/cut_catalogue.mdb", cutCatalogue(readFile(argv[2]))) && ok;
        if (!ok) throw std::runtime_error("cannot write the seeds into " + dir);
    } catch (const std::exception& e) {
        std::cerr << "make_catalogue_seeds: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
