#pragma once

#include <cstdint>
#include <span>

namespace kelmora {

// The CRC-32 of zlib and IEEE 802.3 (reflected polynomial 0xEDB88320,
// initial value and final exclusive or 0xFFFFFFFF) of the bytes; 0 for none.
std::uint32_t crc32(std::span<const std::uint8_t> bytes);

}  // namespace kelmora
