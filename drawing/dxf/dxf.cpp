#include "drawing/dxf/dxf.h"

#include <cstring>

namespace drawing::dxf {

namespace {

// The first bytes of every binary DXF file, its NUL included.
constexpr char kBinarySentinel[] = "AutoCAD Binary DXF\r\n\x1a";
constexpr size_t kBinarySentinelSize = sizeof kBinarySentinel;

}  // namespace

bool isBinaryDxf(std::span<const uint8_t> bytes) {
    return bytes.size() >= kBinarySentinelSize && std::memcmp(bytes.data(), kBinarySentinel, kBinarySentinelSize) == 0;
}

std::string readAsciiFonts(std::span<const uint8_t>, FontCollector&) { throw DrawingError("DXF: not read yet"); }
std::string readBinaryFonts(std::span<const uint8_t>, FontCollector&) { throw DrawingError("DXF: not read yet"); }

}  // namespace drawing::dxf
