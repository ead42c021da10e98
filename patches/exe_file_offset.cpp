/*
 * Turns a RAM address of the game into a byte position in the main executable file, rejecting
 * addresses outside the loaded image.
 */
#include "patches/exe_file_offset.hpp"

#include "base/randomizer_exception.hpp"
#include "gamefiles/psx_exe_file.hpp"

namespace kelmora {

uint32_t exe_file_offset(const ByteArray& executable, uint32_t address) {
    const uint32_t load_address = executable.get_long(PsxExeFile::LOAD_ADDRESS_OFFSET);
    // The sum is in 64 bits, so offset + 4 cannot wrap. An address below the load address wraps
    // here but is rejected by the test that follows.
    const uint64_t offset = uint64_t{address} - load_address + PsxExeFile::HEADER_SIZE;
    if (address < load_address || executable.size() < offset + 4) {
        throw RandomizerException("Instant text: executable address is outside declared load range");
    }
    return static_cast<uint32_t>(offset);
}

}  // namespace kelmora
