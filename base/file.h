// The owner of an open C file: closed with fclose when the owner goes, so
// that no early return or exception leaves a file open. The one place that
// calls fclose.
#pragma once

#include "base/owner.h"

#include <cstdio>

namespace base {

struct CFileTraits : NullMeansNone<std::FILE*> {
    // False when the close failed: data still buffered is then lost.
    static bool close(Handle file) { return std::fclose(file) == 0; }
};

class File : public Owner<CFileTraits> {
public:
    using Owner::Owner;

    static File open(const char* path, const char* mode) { return File(std::fopen(path, mode)); }
};

}  // namespace base
