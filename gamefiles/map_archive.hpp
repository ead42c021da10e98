#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "gamefiles/binary_file.hpp"

namespace kelmora {

// Maps of the data archive: whole maps found through its MapTable.
// Malformed layouts fail through require_map_format ("Dream prompt: ...");
// a map number past the table fails with std::out_of_range("vector").

// The largest map the game can load: 177 blocks of 2048 bytes.
inline constexpr std::uint32_t MAP_LOADER_CAPACITY = 362496;
// Maps are stored in whole blocks of this size.
inline constexpr std::uint32_t MAP_BLOCK = 2048;

// A copy of the texture section (section 4) of a map.
ByteArray extract_map_section(const BinaryFile& archive, std::uint32_t map);
// A copy of section 0 to 5 of a map.
ByteArray extract_map_section(const BinaryFile& archive, std::uint32_t map, std::size_t section);
// A copy of section 0 to 5 of the bytes of a whole map, after its header's checks.
ByteArray cut_map_section(const ByteArray& map_bytes, std::size_t section);

// Pads a map's bytes in place with zero bytes to a whole number of blocks;
// fails with "map loader capacity" when the game cannot load them then.
void pad_map_blob(ByteArray& blob);

// Replaces a map by the blob and moves the maps after it, keeping the
// MapTable consistent, and returns the new size of the archive. The blob
// is first padded in place with zero bytes to a whole number of blocks.
// Every check comes before the archive changes: the blob must fit the map
// loader ("map loader capacity"), the table must be whole ("map table"),
// the map must lie after the table and inside the file ("invalid slice"),
// and the sentinel must equal the file size ("map sentinel").
std::uint32_t replace_map_blob(BinaryFile& archive, std::uint32_t map, ByteArray& blob);

// Replaces several maps, by number, as replace_map_blob would one after
// another in ascending order, but moves the bytes of the archive only once.
// Every check comes before the archive changes; the maps must also lie in
// the file in ascending order ("invalid slice").
std::uint32_t replace_map_blobs(BinaryFile& archive, std::map<std::uint32_t, ByteArray>& blobs);

}  // namespace kelmora
