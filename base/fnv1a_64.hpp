#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kelmora {

// The 64-bit FNV-1a digest of the bytes.
std::uint64_t fnv1a_64(const std::uint8_t* bytes, std::size_t count);
std::uint64_t fnv1a_64(std::string_view text);

}  // namespace kelmora
