// Every picture file the program carries, encoded and named.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools::pictures {

struct PictureFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

std::vector<PictureFile> makeAllPictures();

}  // namespace tools::pictures
