// Writes a whole Jet 4 (Access 2000) database file into memory.
//
// The file holds the system tables Access keeps, then the caller's tables,
// with no indexes.  The same input always gives the same bytes: dates and
// identifiers come from the input or are fixed.
#pragma once

#include "jet/writer/page.h"
#include "jet/writer/schema.h"

namespace jet::writer {

// Throws WriteError when the input cannot be stored: a value that does not
// fit its column, a row larger than a page, more pages than
// `wanted.pageCount` allows.
ByteBuffer writeDatabase(const DatabaseSpec& wanted);

}  // namespace jet::writer
