/*
 * Reads and writes the global strings file. The reader follows each 16-bit entry to its zero-ended
 * string. It refuses files whose strings could not be written back, by tracking where
 * write_global_strings would end its data. The writer builds the table and the deduplicated data
 * separately and appends both only at the end.
 */
#include "gamefiles/global_strings.hpp"

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>
#include <string_view>

#include "base/randomizer_exception.hpp"
#include "base/standard_errors.hpp"
#include "gamefiles/damaged_game_file.hpp"

namespace kelmora {

namespace {

constexpr std::uint16_t ABSENT = 0xFFFF;
// The highest offset an entry can hold: 0xFFFF itself marks an absent string.
constexpr std::uint32_t LARGEST_OFFSET = ABSENT - 1;
// The bytes that 16-bit entries can address.
constexpr std::uint32_t OFFSET_REACH = 0x10000;

}  // namespace

std::vector<std::string> read_global_strings(const BinaryFile& file) {
    // The distinct non-empty strings as write_global_strings stores them
    // again: one zero byte first, then each once with its zero byte.
    std::set<std::string_view> distinct;
    // The data would start at 2048 with one shared zero byte, so the first stored string starts at
    // 2049; two distinct strings ab and cd bring this to 2055.
    std::uint64_t written_end = GLOBAL_STRING_DATA + 1;
    // No string runs past what the entries can address.
    const auto reach = file.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(file.size(), OFFSET_REACH));
    std::vector<std::string> strings;
    strings.reserve(GLOBAL_STRING_COUNT);
    for (std::uint32_t i = 0; i < GLOBAL_STRING_COUNT; ++i) {
        const std::uint16_t offset = file.get_word(2 * i);
        if (offset == ABSENT) {
            strings.emplace_back();
            continue;
        }
        if (offset >= file.size()) throw_vector_out_of_range();
        const auto first = file.begin() + offset;
        const auto end = std::find(first, reach, 0);
        // No zero byte was found before reach. If the file itself ended first, this is the read
        // error; otherwise the string crosses offset 65,536.
        if (end == reach) {
            if (reach == file.end()) throw_vector_out_of_range();
            throw_damaged_game_file(file, "string " + std::to_string(i) + " runs past what 16-bit offsets address");
        }
        const std::string_view text(reinterpret_cast<const char*>(&*first), static_cast<std::size_t>(end - first));
        if (!text.empty() && distinct.insert(text).second) {
            written_end += text.size() + 1;
            if (written_end > OFFSET_REACH) {
                throw_damaged_game_file(file, "its strings would reach past what 16-bit offsets address "
                                              "when each is stored once");
            }
        }
        strings.emplace_back(text);
    }
    return strings;
}

void write_global_strings(BinaryFile& file, const std::vector<std::string>& strings) {
    ByteArray table;
    ByteArray data{0};
    // Seeding the empty string with the shared zero byte keeps empty strings from being stored
    // again.
    std::map<std::string, std::uint32_t, std::less<>> offsets{{"", GLOBAL_STRING_DATA}};
    for (const std::string& text : strings) {
        // Only the first occurrence is inserted: ab, cd, ab get the offsets 2049, 2052 and 2049.
        auto [entry, added] = offsets.try_emplace(text, GLOBAL_STRING_DATA + static_cast<std::uint32_t>(data.size()));
        if (added) {
            if (entry->second > LARGEST_OFFSET) {
                throw RandomizerException(
                    "Global strings file is too big for its string offsets to be expressed as words");
            }
            data.add_string(text.data(), static_cast<std::uint32_t>(text.size()));
            data.add_byte(0);
        }
        table.add_word(entry->second);
    }
    // The offsets are right only when the file was empty and there are GLOBAL_STRING_COUNT
    // strings, so that the table fills bytes 0 to 2047.
    file.add_bytes(table);
    file.add_bytes(data);
}

}  // namespace kelmora
