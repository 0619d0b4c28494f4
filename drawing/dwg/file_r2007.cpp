#include "drawing/dwg/containers.h"

namespace drawing::dwg {

Contents readR2007(std::span<const uint8_t>, std::string format) { fail(format + " is not read yet"); }

}  // namespace drawing::dwg
