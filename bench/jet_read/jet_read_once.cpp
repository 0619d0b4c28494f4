// jet_read_once <file>: reads every value of every row of 数据表1 once and
// prints the rows read; a process of its own, so that the benchmark can
// measure the peak memory of one whole read.
#include <cstdio>

#include "bench/jet_read/read_every_value.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    try {
        size_t chars = 0;
        const size_t rows = bench::jet_read::readEveryValue(argv[1], chars);
        if (rows == 0) return 1;
        std::printf("%zu rows, %zu characters\n", rows, chars);
    } catch (const jet::FormatError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
