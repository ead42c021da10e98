#pragma once

#include <cstdint>
#include <map>

#include "app/bitstream.hpp"

namespace kelmora {

// Format version that permalinks carry first in their bit stream.
inline constexpr uint32_t PERMALINK_VERSION = 12;

// Reads the fixed item sources of a permalink's bit stream: a count, then
// pairs of source id and item id. A source id that comes twice keeps the
// item read last. An item id outside the item table makes the permalink
// malformed.
std::map<uint16_t, uint8_t> read_fixed_item_sources(Bitstream& stream);

}  // namespace kelmora
