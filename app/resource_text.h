// Texts the program carries as resources: UTF-8 in the tree, UTF-16 here.
#pragma once

#include <string>

namespace morvane::app {

// The RCDATA resource `id` of the program file as UTF-16; empty when missing.
std::wstring loadTextResource(int id);

}  // namespace morvane::app
