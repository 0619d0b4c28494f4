#include "drawing/dwg/dwg.h"

namespace drawing::dwg {

bool looksLikeDwg(std::span<const uint8_t> bytes) {
    return bytes.size() >= 6 && bytes[0] == 'A' && bytes[1] == 'C' && bytes[2] == '1' && bytes[3] == '0';
}

std::string readFonts(std::span<const uint8_t>, FontCollector&) {
    throw DrawingError("DWG drawings cannot be read yet");
}

}  // namespace drawing::dwg
