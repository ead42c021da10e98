#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamefiles/binary_file.hpp"

namespace kelmora {

// DATA/ETC_USA.R, the game's global strings (the item names that the game
// shows among them): a table of GLOBAL_STRING_COUNT 16-bit little-endian
// entries, each the file offset of its string or 0xFFFF for an absent one,
// then the strings, each ended by a zero byte.
inline constexpr std::uint32_t GLOBAL_STRING_COUNT = 1024;
// Where the strings start, after the table.
inline constexpr std::uint32_t GLOBAL_STRING_DATA = 2 * GLOBAL_STRING_COUNT;

// The GLOBAL_STRING_COUNT strings of the file; an absent one is empty. A
// file shorter than its table, an entry past the end of the file or a
// string without its zero byte fails with std::out_of_range("vector").
// The strings must fit where 16-bit entries reach, as they stand and when
// written again: a string whose zero byte lies past the first 65,536 bytes,
// or distinct strings that write_global_strings would store past them,
// make the file damaged (throw_damaged_game_file).
std::vector<std::string> read_global_strings(const BinaryFile& file);

// Appends the table of the strings (two bytes each) and their data, which
// starts at GLOBAL_STRING_DATA: one zero byte there, which every empty
// string points at, then each distinct non-empty string once, in the order
// it first occurs, with its zero byte. Equal strings share one copy. When a
// string would start at 0xFFFF or later (an entry of 0xFFFF reads back as
// absent), it fails with RandomizerException "Global strings file is too
// big for its string offsets to be expressed as words" before anything is
// appended.
void write_global_strings(BinaryFile& file, const std::vector<std::string>& strings);

}  // namespace kelmora
