#pragma once

#include <cstdint>
#include <string>

#include "gamefiles/binary_file.hpp"

namespace kelmora {

// A PlayStation executable: a 2048-byte header followed by the bytes loaded
// at `load_address`, plus an area of new code that sits directly below the
// load address. The file's bytes keep the stock layout until the code area
// is merged in, so patches address them by stock file offsets
// (RAM address - load address + 2048).
class PsxExeFile : public BinaryFile {
public:
    static constexpr std::uint32_t HEADER_SIZE = 2048;
    static constexpr std::uint32_t LOAD_ADDRESS_OFFSET = 24;
    static constexpr std::uint32_t TEXT_SIZE_OFFSET = 28;
    // The code area starts with this many zero bytes and is padded to a
    // multiple of it when merged.
    static constexpr std::uint32_t CODE_AREA_BLOCK = 2048;

    // Loads the executable; a file shorter than 28 bytes fails with the
    // read error of ByteArray.
    explicit PsxExeFile(std::string path);
    // An executable made of the file's bytes and path.
    explicit PsxExeFile(BinaryFile file);

    // Puts a routine in front of the code area and returns its RAM address.
    // Routines added earlier keep theirs.
    std::uint32_t add_routine(const ByteArray& routine);

    // Pads the code area in front with 0xFF bytes to a multiple of
    // CODE_AREA_BLOCK, inserts it after the header, and lowers the header's
    // load address and raises its text size to match. The code area is
    // empty afterwards, so a second call changes nothing. Throws
    // std::out_of_range, changing nothing, when the file is shorter than
    // its header.
    void finalize();
    // finalize, then BinaryFile::save.
    void save(const std::string& path) override;

    // The header word at 24 as loaded; never changed.
    std::uint32_t load_address;
    // New code; starts as 2048 zero bytes and grows at its front.
    ByteArray code_area;
};

}  // namespace kelmora
