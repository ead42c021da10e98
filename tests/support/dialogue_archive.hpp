#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamefiles/binary_file.hpp"
#include "support/game_file_fixture.hpp"

namespace kelmora::testing {

// A small data archive for the patches that rewrite dialogue: the given
// maps, every other map up to the last of them empty, after a front of 2048
// zero bytes that holds the map table.
BinaryFile archive_with_maps(const FixtureMaps& maps);

// The texts of a map of the archive.
std::vector<std::string> map_texts(const BinaryFile& archive, std::uint32_t map);

}  // namespace kelmora::testing
