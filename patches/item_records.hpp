#pragma once

#include <cstdint>

namespace kelmora {

// The item tables of the main executable KELM_CD.EXE, by item id.

// The item records: 8 bytes per item id, in id order; byte 5 is the fanfare
// value.
inline constexpr std::uint32_t ITEM_RECORD_SIZE = 8;
inline constexpr std::uint32_t ITEM_RECORD_FANFARE = 5;
// RAM address of the record of item 0.
inline constexpr std::uint32_t ITEM_RECORDS_ADDRESS = 0x800C7DE4;
// Stock file offset of the record of item 0.
inline constexpr std::uint32_t ITEM_RECORDS_OFFSET = 689636;

// RAM address of an item's record: what the game's item pointers hold.
constexpr std::uint32_t item_record_address(std::uint8_t id) { return ITEM_RECORDS_ADDRESS + ITEM_RECORD_SIZE * id; }
// Stock file offset of an item's record.
constexpr std::uint32_t item_record_offset(std::uint8_t id) { return ITEM_RECORDS_OFFSET + ITEM_RECORD_SIZE * id; }

// The item information, 10 bytes per item id from this stock file offset:
// the slot as a 16-bit value at 0, the tier at 4.
inline constexpr std::uint32_t ITEM_INFO_OFFSET = 640592;
inline constexpr std::uint32_t ITEM_INFO_SIZE = 10;
inline constexpr std::uint32_t ITEM_INFO_SLOT = 0;
inline constexpr std::uint32_t ITEM_INFO_TIER = 4;

}  // namespace kelmora
