// Helpers shared by the reader's tests.
#pragma once

#include <string>
#include <vector>

#include "jet/format/database.h"

namespace tests::jet {

// A value as text, the way mdb-export prints the types whose printed form
// does not depend on its settings; nullopt for the others.
std::string show(const ::jet::Value& v);
std::string utf8(std::u16string_view s);

// Every row of every table, system tables included: what a full read gives.
size_t readEverything(const ::jet::Database& db);

// Output of mdb-export (-d 0x1F -R 0x1E) or of mdb_reader_rows.mjs as
// records of fields.
std::vector<std::vector<std::string>> splitRecords(std::string out);

// Runs a command and returns its standard output; the exit status in *status.
std::string run(const std::string& command, int* status = nullptr);

}  // namespace tests::jet
