#pragma once

#include <cstdint>

#include "gamefiles/byte_array.hpp"

namespace kelmora {

// The EZ texture blocks of the maps: the letters "E" "Z", four header bytes
// the codec does not interpret, then a byte stream in which 0xAD escapes:
//   b (not 0xAD)   the byte b
//   AD 00          the byte 0xAD
//   AD d n         n bytes (1-255) copied one at a time from d bytes (1-255)
//                  back in the output; the copy may overlap what it writes
//   AD FF 00       end of the block; later bytes are ignored

// The decoded bytes of a block. Fails with RandomizerException "EZ: not a
// texture block", "EZ: truncated escape", "EZ: truncated match", "EZ:
// invalid match", "EZ: texture exceeds size limit" (output longer than
// `limit` after any item) or "EZ: block ended without terminator".
ByteArray ez_decode(const ByteArray& block, std::uint64_t limit);

// The header bytes as given, the stream of the data and the end code.
// Greedy and deterministic: each 32,768-byte stretch of the data is coded on
// its own; at each position the longest earlier match within 255 bytes that
// starts with the same three bytes (the nearest among equally long ones) is
// copied when it is at least 4 bytes long, else one literal byte.
ByteArray ez_encode(const ByteArray& data, const ByteArray& header);

}  // namespace kelmora
