// make_catalogue <fonts.tsv> <mrvn.mdb>: builds the catalogue database that
// the program carries.  Exit code 1 and a message on stderr for any problem;
// the output file is then not written.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "jet/writer/database_writer.h"
#include "tools/catalogue/catalogue_source.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_catalogue <source.tsv> <output.mdb>\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) throw std::runtime_error(std::string("cannot open ") + argv[1]);
        const auto bytes = jet::writer::writeDatabase(morvane::catalogue::catalogueDatabase(morvane::catalogue::readSource(in)));
        // Written beside the target and renamed, so that a failed run leaves
        // no half-written catalogue behind.
        const std::string partial = std::string(argv[2]) + ".partial";
        {
            std::ofstream out(partial, std::ios::binary | std::ios::trunc);
            if (!out) throw std::runtime_error("cannot create " + partial);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            out.close();
            if (!out) throw std::runtime_error("cannot write " + partial);
        }
        if (std::rename(partial.c_str(), argv[2]) != 0) throw std::runtime_error(std::string("cannot replace ") + argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "make_catalogue: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
