#pragma once

#include <cstdint>
#include <string>

#include "gamefiles/byte_array.hpp"

namespace kelmora {

// Every check of the map archive's layout, whichever patch makes it, fails
// with RandomizerException "Dream prompt: " followed by a word naming the
// check. Does nothing when the condition holds.
void require_map_format(bool condition, const std::string& word);

// A copy of the bytes [start, end); "invalid slice" unless
// start <= end <= size.
ByteArray checked_slice(const ByteArray& bytes, std::uint32_t start, std::uint32_t end);

}  // namespace kelmora
