#pragma once

#include <cstdint>

namespace kelmora {

// The game's item records in KELM_CD.EXE: 8 bytes per item id, in id order.
inline constexpr std::uint32_t ITEM_RECORD_SIZE = 8;
// RAM address of the record of item 0.
inline constexpr std::uint32_t ITEM_RECORDS_ADDRESS = 0x800C7DE4;
// Stock file offset of the record of item 0.
inline constexpr std::uint32_t ITEM_RECORDS_OFFSET = 689636;

// RAM address of an item's record: what the game's item pointers hold.
constexpr std::uint32_t item_record_address(std::uint8_t id) { return ITEM_RECORDS_ADDRESS + ITEM_RECORD_SIZE * id; }
// Stock file offset of an item's record.
constexpr std::uint32_t item_record_offset(std::uint8_t id) { return ITEM_RECORDS_OFFSET + ITEM_RECORD_SIZE * id; }

}  // namespace kelmora
