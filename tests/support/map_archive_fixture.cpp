/*
 * Builds byte images of maps, room text tables and data archives for tests. Sections are laid
 * after a header of their offsets, texts after a table of 16-bit offsets, and maps after a front
 * into which the map table is written last.
 */
#include "support/map_archive_fixture.hpp"

#include <stdexcept>
#include <utility>

#include "gamefiles/map_header.hpp"
#include "gamefiles/map_table.hpp"

namespace kelmora::testing {

ByteArray make_map(const std::vector<ByteArray>& sections) {
    if (sections.size() != MapHeader::SECTION_COUNT) throw std::invalid_argument("a map has seven sections");
    ByteArray map;
    // Offsets count from the map's start, so the first section begins right after the header;
    // sections of 8 and 4 bytes get offsets SIZE and SIZE+8.
    std::uint32_t offset = MapHeader::SIZE;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (i + 1 < sections.size() && sections[i].size() % 4 != 0) {
            throw std::invalid_argument("sections before the last are whole words");
        }
        map.add_long(offset);
        offset += static_cast<std::uint32_t>(sections[i].size());
    }
    for (const ByteArray& section : sections) map.add_bytes(section);
    return map;
}

ByteArray make_map_with(const ByteArray& texture, const ByteArray& room_texts) {
    return make_map({{}, {}, {}, {}, texture, {}, room_texts});
}

ByteArray make_room_texts(const std::vector<std::string>& texts, std::uint32_t block_size) {
    ByteArray block;
    // The first text starts after one 16-bit offset per text plus the 0xFFFF end mark: for "ab"
    // and "c", the offsets are 6 and 9.
    std::uint32_t offset = static_cast<std::uint32_t>(2 * texts.size() + 2);
    for (const std::string& text : texts) {
        block.add_word(offset);
        offset += static_cast<std::uint32_t>(text.size() + 1);
    }
    block.add_word(0xFFFF);
    for (const std::string& text : texts) {
        block.add_string(text.data(), static_cast<std::uint32_t>(text.size()));
        block.add_byte(0);
    }
    // A block already longer than block_size is left as it is.
    if (block.size() < block_size) block.resize(block_size, 0);
    return block;
}

BinaryFile make_archive(const std::vector<ByteArray>& maps, ByteArray front) {
    if (maps.size() > MapTable::MAP_COUNT) throw std::invalid_argument("the archive holds 483 maps");
    if (front.size() < MapTable::END) throw std::invalid_argument("the front holds the map table");
    ByteArray bytes = std::move(front);
    std::size_t total = bytes.size();
    for (const ByteArray& map : maps) total += map.size();
    bytes.reserve(total);
    MapTable table;
    // Slots past the given maps all get the current end, so they span no bytes and read as empty.
    for (std::uint32_t n = 0; n < MapTable::MAP_COUNT; ++n) {
        table.entries[n] = static_cast<std::uint32_t>(bytes.size());
        if (n < maps.size()) bytes.add_bytes(maps[n]);
    }
    table.entries[MapTable::SENTINEL] = static_cast<std::uint32_t>(bytes.size());
    // The table goes in only after every map is added, into a front that is checked above to reach
    // MapTable::END.
    table.write(bytes);
    return BinaryFile(std::move(bytes));
}

ByteArray counting_bytes(std::uint32_t count, std::uint8_t first) {
    ByteArray bytes;
    for (std::uint32_t i = 0; i < count; ++i) bytes.add_byte(first + i);
    return bytes;
}

}  // namespace kelmora::testing
