// Page 0, the database definition page.
#pragma once

#include "jet/writer/page.h"
#include "jet/writer/schema.h"

namespace jet::writer {

// A Jet 4 header with no database password and no page encoding.
ByteBuffer headerPage(Collation collation, DateTime created);

}  // namespace jet::writer
