#pragma once

#include <cstdint>

namespace kelmora {

// The item tables of the main executable, by stock file offset of item 0.

// The item records, 8 bytes per item id; byte 5 is the fanfare value.
inline constexpr std::uint32_t ITEM_RECORDS_OFFSET = 689636;
inline constexpr std::uint32_t ITEM_RECORD_SIZE = 8;
inline constexpr std::uint32_t ITEM_RECORD_FANFARE = 5;

// The item information, 10 bytes per item id: the slot as a 16-bit value at
// 0, the tier at 4.
inline constexpr std::uint32_t ITEM_INFO_OFFSET = 640592;
inline constexpr std::uint32_t ITEM_INFO_SIZE = 10;
inline constexpr std::uint32_t ITEM_INFO_SLOT = 0;
inline constexpr std::uint32_t ITEM_INFO_TIER = 4;

}  // namespace kelmora
