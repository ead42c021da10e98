#pragma once

#include <cstdint>

#include "gamefiles/byte_array.hpp"

namespace kelmora {

// DATA/BALANCE.BIN, little-endian: an entry table of 512 u16 offsets (entry
// n at byte 2n, entry numbers being entity types), each the offset of the
// entry's first tier record; the tier records of an entry lie back to back.
inline constexpr uint32_t BALANCE_ENTRY_COUNT = 512;
inline constexpr uint32_t BALANCE_TABLE_SIZE = 2 * BALANCE_ENTRY_COUNT;

// A tier record, by byte within it: a continuation byte (255 on the last
// tier of its entry), its size, the hit points, 11 damage responses (one
// per kind of hit), the attack count n, then n pairs of attribute and
// power; bytes after them up to the size are never touched.
inline constexpr uint32_t BALANCE_CONTINUATION = 0;
inline constexpr uint32_t BALANCE_RECORD_SIZE = 1;
inline constexpr uint32_t BALANCE_MAX_HP = 2;
inline constexpr uint32_t BALANCE_DAMAGE_RESPONSES = 3;
inline constexpr uint32_t BALANCE_DAMAGE_RESPONSE_COUNT = 11;
inline constexpr uint32_t BALANCE_ATTACK_COUNT = 14;
inline constexpr uint32_t BALANCE_ATTACKS = 15;
inline constexpr uint32_t BALANCE_RECORD_HEADER_SIZE = 15;
inline constexpr uint8_t BALANCE_LAST_TIER = 255;

// Position of attack i's attribute and power in a tier record.
constexpr uint32_t balance_attack_attribute(uint32_t attack) { return BALANCE_ATTACKS + 2 * attack; }
constexpr uint32_t balance_attack_power(uint32_t attack) { return BALANCE_ATTACKS + 2 * attack + 1; }

// Whether the file has the layout above: at least the entry table, whose
// first offset points right behind it.
bool balance_layout_supported(const ByteArray& file);

// Checks that a usable tier record lies at the position, else throws
// RandomizerException: `outside_file` when it starts inside the entry table
// or its 15 header bytes run past the end of the file, `invalid_size` when
// its size is below 15 + 2 x its attack count or it runs past the end.
void require_balance_record(const ByteArray& file, uint32_t position, const char* outside_file,
                            const char* invalid_size);

}  // namespace kelmora
