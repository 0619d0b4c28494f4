// The containers of DWG files: how each family of releases lays out the
// sections that hold the object map and the objects.
//
// R13 to 2000 write the sections as they are, found through a table of
// section locators after the file header. 2004 and later (but 2007) cut
// them into pages, compressed and listed in a page map and a section map,
// themselves found through an encrypted header. 2007 has a layout of its
// own, with Reed-Solomon coded pages and a second compression.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "drawing/dwg/objects.h"

namespace drawing::dwg {

Contents readR13(std::span<const uint8_t> file, Release release, std::string format);
Contents readR2004(std::span<const uint8_t> file, Release release, std::string format);
Contents readR2007(std::span<const uint8_t> file, std::string format);

}  // namespace drawing::dwg
