#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamefiles/binary_file.hpp"

namespace kelmora::testing {

// A map whose header points at the seven sections, which follow it in
// order. Every section but the last must be a multiple of 4 bytes long.
ByteArray make_map(const std::vector<ByteArray>& sections);

// A map with an empty section everywhere but the texture section and the
// room text table.
ByteArray make_map_with(const ByteArray& texture, const ByteArray& room_texts);

// A room text table: the offsets, the texts with their NUL bytes, then zero
// bytes up to `block_size` (when it is larger).
ByteArray make_room_texts(const std::vector<std::string>& texts, std::uint32_t block_size);

// A data archive: a front holding the map table (by default 2048 zero
// bytes), then the given maps one after another. Maps past the list are
// empty; the sentinel is the file size.
BinaryFile make_archive(const std::vector<ByteArray>& maps, ByteArray front = ByteArray(2048, 0));

// Bytes of `count` values counting up from `first`, wrapping at 256.
ByteArray counting_bytes(std::uint32_t count, std::uint8_t first);

}  // namespace kelmora::testing
