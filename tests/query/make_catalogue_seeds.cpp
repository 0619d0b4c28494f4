// Writes small catalogues for the seeds of catalogue_path_fuzz:
//   make_catalogue_seeds <fonts.tsv> <directory>
// The built catalogue is a seed as it is; beside it, the builder's own
// database made from every 37th of its rows (some of them deleted) and every
// row whose name is not ASCII, without the catalogue's padding to its fixed size,
// once without and once with a database password. Small files let the
// fuzzer mutate the catalogue's structures many times faster.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "jet/writer/database_writer.h"
#include "tools/catalogue/catalogue_source.h"

namespace {

constexpr size_t kEveryNth = 37;

bool write(const std::string& path, const jet::writer::ByteBuffer& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_catalogue_seeds <source.tsv> <directory>\n";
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
        const std::string dir = argv[2];
        bool ok = write(dir + "/small_catalogue.mdb", jet::writer::writeDatabase(wanted));
        wanted.password = u"pw";
        ok = write(dir + "/small_catalogue_password.mdb", jet::writer::writeDatabase(wanted)) && ok;
        if (!ok) throw std::runtime_error("cannot write the seeds into " + dir);
    } catch (const std::exception& e) {
        std::cerr << "make_catalogue_seeds: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
