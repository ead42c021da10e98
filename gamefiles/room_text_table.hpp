#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamefiles/binary_file.hpp"

namespace kelmora {

// The dialogue texts of one map of the data archive (its last section):
// a table of 16-bit offsets from the start of the section, ended by 0xFFFF,
// and the NUL-terminated texts they point at.
//
// A short-lived copy: read it, change texts by their slot and write it back
// before anything changes the size of the map or of an earlier one, since
// the block's position and size are fixed when it is read.
class RoomTextTable {
public:
    // Reads the texts of the map. Fails with "Dream prompt: " and "map
    // table", "invalid slice" (the map's entries out of order, inside the
    // map table or past the file), "map header" (a map too short for its
    // header) or "section layout" (the text section starting inside the
    // map's header or outside the map); an offset table
    // without its end or a text without its NUL before the end of the file
    // fails with std::out_of_range("vector").
    //
    // The texts must be ones that write_back could store again, though
    // slots may share a text: the table and every text with its NUL lie
    // inside the block, the texts with their NULs take no more bytes than
    // the block, and packed behind the table each would start below 0xFFFF.
    // Otherwise the block is damaged (throw_damaged_game_file, naming the
    // file, the map and what is wrong) and the read fails before it copies
    // any text.
    RoomTextTable(std::uint32_t map, const BinaryFile& archive);

    // Writes the texts back over the whole block: the offsets, the texts
    // packed in order, zero bytes to the end of the block. Nothing is
    // written when the texts do not fit the block ("String data is bigger
    // than in original room") or a text would start at an offset that 16
    // bits cannot hold below the end mark.
    void write_back(BinaryFile& archive) const;

    // File offset of the text section.
    std::uint32_t block_offset = 0;
    // Bytes from block_offset to the start of the next map, or to the end
    // of the file when the next map's entry is 0.
    std::uint32_t block_size = 0;
    // The texts in table order, without their NUL bytes.
    std::vector<std::string> texts;
};

}  // namespace kelmora
