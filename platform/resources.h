// What the program file carries besides its code: the catalogue database,
// the pictures and the texts, as RCDATA resources numbered in
// resources/resource_ids.h.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// The bytes of RCDATA resource `id` of the program file, valid while the
// program runs; empty when the resource is missing.
std::span<const uint8_t> resourceBytes(int id);

// RCDATA resource `id` read as a text: UTF-8 in the resource, UTF-16 here,
// a leading byte-order mark dropped, an ill-formed sequence U+FFFD; empty
// when the resource is missing.
std::wstring loadTextResource(int id);

}  // namespace platform
