// make_catalogue [--password <text>] <fonts.tsv> <mrvn.mdb>: builds the
// catalogue database that the program carries.  With --password the file
// gets that database password (UTF-8, at most 20 characters): the program,
// which connects with none, must then refuse to open it.  Exit code 1 and a
// message on stderr for any problem; the output file is then not written.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "jet/writer/database_writer.h"
#include "jet/format/text.h"
#include "tools/catalogue/catalogue_source.h"

int main(int argc, char** argv) {
    const char* password = nullptr;
    if (argc == 5 && std::strcmp(argv[1], "--password") == 0) {
        password = argv[2];
        argv += 2;
        argc -= 2;
    }
    if (argc != 3) {
        std::cerr << "usage: make_catalogue [--password <text>] <source.tsv> <output.mdb>\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) throw std::runtime_error(std::string("cannot open ") + argv[1]);
        auto wanted = tools::catalogue::catalogueDatabase(tools::catalogue::readSource(in));
        if (password) {
            jet::format::Utf8Error error;
            wanted.password = jet::format::fromUtf8(password, &error);
            if (error.why)
                throw std::runtime_error("the password is not UTF-8 at byte " + std::to_string(error.byte) + ": " +
                                         error.why);
        }
        const auto bytes = jet::writer::writeDatabase(wanted);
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
        if (std::rename(partial.c_str(), argv[2]) != 0)
            throw std::runtime_error(std::string("cannot replace ") + argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "make_catalogue: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
