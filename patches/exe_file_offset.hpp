#pragma once

#include <cstdint>

#include "gamefiles/byte_array.hpp"

namespace kelmora {

// The position in the main executable's bytes of the word at a RAM address
// of the game: the address minus the load address (the header word at 24),
// plus the 2048-byte header. Throws RandomizerException when the address
// lies below the load address or the whole word is not inside the file.
uint32_t exe_file_offset(const ByteArray& executable, uint32_t address);

}  // namespace kelmora
