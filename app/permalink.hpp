#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>

#include "app/bitstream.hpp"

namespace kelmora {

// Format version that permalinks carry first in their bit stream.
inline constexpr uint32_t PERMALINK_VERSION = 12;

// Balance overrides other than null, an empty array or an empty object are
// balance data: the permalink carries them and the settings JSON writes them.
bool has_balance_data(const nlohmann::ordered_json& overrides);

// Reads the fixed item sources of a permalink's bit stream: a count, then
// pairs of source id and item id. A source id that comes twice keeps the
// item read last. An item id outside the item table makes the permalink
// malformed.
std::map<uint16_t, uint8_t> read_fixed_item_sources(Bitstream& stream);

}  // namespace kelmora
