// One row as Jet 4 stores it on a data page.
#pragma once

#include "jet/writer/page.h"
#include "jet/writer/table_layout.h"

namespace jet::writer {

// Throws WriteError when a value does not suit its column (wrong kind, out
// of range, longer than the column).  `rowIndex` is only for messages.
ByteBuffer encodeRow(const TablePlan& table, const Row& row, size_t rowIndex);

}  // namespace jet::writer
