#include "gamefiles/room_text_table.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "base/randomizer_exception.hpp"
#include "base/standard_errors.hpp"
#include "gamefiles/damaged_game_file.hpp"
#include "gamefiles/map_format.hpp"
#include "gamefiles/map_header.hpp"
#include "gamefiles/map_table.hpp"

namespace kelmora {

namespace {

constexpr std::uint16_t END_OF_TABLE = 0xFFFF;
// The furthest a text can start: its offset must lie below the end mark.
constexpr std::uint32_t LAST_TEXT_START = END_OF_TABLE - 1;

// Where a text lies in the file, without its NUL byte.
struct TextSpan {
    std::uint32_t start = 0;
    std::uint32_t size = 0;
};

// Finds the texts of a map's block before any is copied. They must be
// texts that write_back could store again, as far as a table allows whose
// slots share texts: the table and every text lie inside the block, the
// texts with their NUL bytes take no more bytes than the block, and packed
// behind the table as write_back packs them each would start where a 16-bit
// offset reaches. So a damaged table fails at once, and the texts take
// memory of the order of the block.
class TextLocator {
public:
    TextLocator(const BinaryFile& archive, std::uint32_t map, std::uint32_t block_offset, std::uint32_t block_size)
        : archive_(archive), map_(map), block_offset_(block_offset), block_size_(block_size),
          block_end_(std::uint64_t{block_offset} + block_size) {}

    std::vector<TextSpan> locate() const {
        const std::uint32_t count = text_count();
        std::vector<TextSpan> spans;
        std::uint64_t packed_start = 2 * std::uint64_t{count} + 2;  // behind the table
        std::uint64_t text_bytes = 0;
        for (std::uint32_t slot = 0; slot < count; ++slot) {
            if (packed_start > LAST_TEXT_START) {
                damaged("the room texts" + of_map() + " reach past what 16-bit offsets address");
            }
            const TextSpan span = text_at(slot);
            packed_start += span.size + 1;
            text_bytes += span.size + 1;
            if (text_bytes > block_size_) {
                damaged("the room texts" + of_map() + " take more bytes than their block holds");
            }
            spans.push_back(span);
        }
        return spans;
    }

private:
    // The offsets before the end mark, which must lie inside the block.
    std::uint32_t text_count() const {
        for (std::uint32_t count = 0;; ++count) {
            const std::uint64_t entry = block_offset_ + 2 * std::uint64_t{count};
            if (entry + 2 > block_end_) {
                past_block(entry + 2, "the room text table" + of_map() + " runs past the end of its block");
            }
            if (archive_.get_word(static_cast<std::uint32_t>(entry)) == END_OF_TABLE) return count;
        }
    }

    TextSpan text_at(std::uint32_t slot) const {
        const std::uint64_t start = block_offset_ + std::uint64_t{archive_.get_word(block_offset_ + 2 * slot)};
        const auto text = [&] { return "room text " + std::to_string(slot) + of_map(); };
        if (start >= block_end_) past_block(start + 1, text() + " starts outside its block");
        const auto first = archive_.begin() + static_cast<std::ptrdiff_t>(start);
        const auto end = archive_.begin() + static_cast<std::ptrdiff_t>(block_end_);
        const auto nul = std::find(first, end, 0);
        if (nul == end) past_block(block_end_ + 1, text() + " runs past the end of its block");
        return {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(nul - first)};
    }

    std::string of_map() const { return " of map " + std::to_string(map_); }

    // The bytes up to `end` are needed: past the end of the file that is
    // the read error, inside it the block is damaged.
    [[noreturn]] void past_block(std::uint64_t end, const std::string& what) const {
        if (end > archive_.size()) throw_vector_out_of_range();
        damaged(what);
    }

    [[noreturn]] void damaged(const std::string& what) const { throw_damaged_game_file(archive_, what); }

    const BinaryFile& archive_;
    std::uint32_t map_;
    std::uint32_t block_offset_;
    std::uint32_t block_size_;
    std::uint64_t block_end_;
};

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

    const std::vector<TextSpan> spans = TextLocator(archive, map, block_offset, block_size).locate();
    texts.reserve(spans.size());
    for (const TextSpan& span : spans) {
        const auto first = archive.begin() + span.start;
        texts.emplace_back(first, first + span.size);
    }
}

void RoomTextTable::write_back(BinaryFile& archive) const {
    const std::size_t table_size = 2 * texts.size() + 2;
    std::size_t total = table_size;
    for (const std::string& text : texts) total += text.size() + 1;
    if (total > block_size) throw RandomizerException("String data is bigger than in original room");
    // The last text starts furthest in; 0xFFFF is the end mark.
    const std::size_t last_start = texts.empty() ? 0 : total - texts.back().size() - 1;
    if (last_start > LAST_TEXT_START) {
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
