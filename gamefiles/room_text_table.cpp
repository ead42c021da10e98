#include "gamefiles/room_text_table.hpp"

#include <algorithm>
#include <cstddef>

#include "base/randomizer_exception.hpp"
#include "base/standard_errors.hpp"
#include "gamefiles/map_format.hpp"
#include "gamefiles/map_header.hpp"
#include "gamefiles/map_table.hpp"

namespace kelmora {

namespace {

constexpr std::uint16_t END_OF_TABLE = 0xFFFF;

// The bytes from `start` up to the next NUL byte of the file.
std::string read_text(const ByteArray& archive, std::uint64_t start) {
    if (start >= archive.size()) throw_vector_out_of_range();
    const auto first = archive.begin() + static_cast<std::ptrdiff_t>(start);
    const auto nul = std::find(first, archive.end(), 0);
    if (nul == archive.end()) throw_vector_out_of_range();
    return std::string(first, nul);
}

}  // namespace

RoomTextTable::RoomTextTable(std::uint32_t map, const BinaryFile& archive) {
    const MapTable table = MapTable::read(archive);
    if (map >= MapTable::MAP_COUNT) throw_vector_out_of_range();
    const std::uint32_t start = table.entries[map];
    const std::uint32_t next = table.entries[map + 1];
    const auto end = next != 0 ? next : static_cast<std::uint32_t>(archive.size());
    // Writing the block back must change nothing but the block: the map
    // lies after the table, and its text section after its header.
    require_map_format(MapTable::END <= start && start <= end && end <= archive.size(), "invalid slice");
    require_map_format(end - start >= MapHeader::SIZE, "map header");
    const std::uint32_t text_section = archive.get_long(start + 4 * MapHeader::TEXT_SECTION);
    require_map_format(MapHeader::SIZE <= text_section && text_section <= end - start, "section layout");
    block_offset = start + text_section;
    block_size = end - block_offset;

    for (std::uint32_t position = block_offset;; position += 2) {
        const std::uint16_t offset = archive.get_word(position);
        if (offset == END_OF_TABLE) break;
        texts.push_back(read_text(archive, std::uint64_t{block_offset} + offset));
    }
}

void RoomTextTable::write_back(BinaryFile& archive) const {
    const std::size_t table_size = 2 * texts.size() + 2;
    std::size_t total = table_size;
    for (const std::string& text : texts) total += text.size() + 1;
    if (total > block_size) throw RandomizerException("String data is bigger than in original room");
    // The last text starts furthest in; 0xFFFF is the end mark.
    const std::size_t last_start = texts.empty() ? 0 : total - texts.back().size() - 1;
    if (last_start >= END_OF_TABLE) {
        throw RandomizerException("String data is bigger than a room text table can address");
    }
    require_map_format(block_offset <= archive.size() && block_size <= archive.size() - block_offset, "invalid slice");

    ByteArray block(table_size, 0xFF);
    block.reserve(block_size);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        block.set_word(static_cast<std::uint32_t>(2 * i), static_cast<std::uint32_t>(block.size()));
        block.add_string(texts[i].data(), static_cast<std::uint32_t>(texts[i].size()));
        block.add_byte(0);
    }
    block.resize(block_size, 0);
    archive.set_bytes(block_offset, block);
}

}  // namespace kelmora
