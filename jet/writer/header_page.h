// Page 0, the database definition page.
#pragma once

#include "jet/writer/page.h"
#include "jet/writer/schema.h"

namespace jet::writer {

// A Jet 4 header without page encoding; `password` empty for none. Throws
// WriteError for a password that the header cannot hold.
ByteBuffer headerPage(Collation collation, DateTime created, std::u16string_view password);

}  // namespace jet::writer
