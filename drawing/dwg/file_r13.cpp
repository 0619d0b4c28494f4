// R13, R14 and 2000: the section locators follow the file header; the
// object map gives each object's offset from the start of the file.
#include "drawing/dwg/containers.h"

namespace drawing::dwg {

namespace {

// File header fields.
constexpr uint64_t kLocatorCountAt = 0x15;
constexpr uint64_t kLocatorsAt = 0x19;
constexpr uint64_t kLocatorSize = 9;  // RC number, RL offset, RL size
constexpr uint64_t kLocatorNumberAt = 0, kLocatorOffsetAt = 1, kLocatorSizeAt = 5;
// No file writes more than six; a count far above that is not a locator
// table but damage.
constexpr uint32_t kMaxLocators = 64;
constexpr uint8_t kClassesLocator = 1;
constexpr uint8_t kObjectMapLocator = 2;

}  // namespace

void readR13(std::span<const uint8_t> file, Release release, ContentsSink& out) {
    ByteReader header(file, Place{"file header"});
    uint16_t codePage = readCodePage(file);
    uint32_t count = header.u32(kLocatorCountAt, "section locator count");
    if (count > kMaxLocators) header.bad(std::to_string(count) + " section locators");
    std::span<const uint8_t> map, classes;
    bool found = false, classesFound = false;
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t at = kLocatorsAt + i * kLocatorSize;
        uint8_t number = header.u8(at + kLocatorNumberAt, "section locator");
        uint32_t offset = header.u32(at + kLocatorOffsetAt, "section locator");
        uint32_t size = header.u32(at + kLocatorSizeAt, "section locator");
        if (number == kObjectMapLocator) {
            map = ByteReader(file, Place{"object map"}).bytes(offset, size, "object map");
            found = true;
        } else if (number == kClassesLocator && ByteReader(file, Place{}).contains(offset, size)) {
            classes = file.subspan(offset, size);
            classesFound = true;
        }
    }
    if (!found) header.bad("no object map among its section locators");
    ObjectReader objects(release, codePage);
    objects.setClasses(readClassesOf(
        [&] {
            if (!classesFound) header.bad("no class section among its section locators");
            return std::vector<uint8_t>(classes.begin(), classes.end());
        },
        release, false));
    WholeData data(file);
    objects.read(data, ObjectMap(map, file.size()));
    objects.finish(data, out);
}

}  // namespace drawing::dwg
