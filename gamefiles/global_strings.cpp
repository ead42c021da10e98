#include "gamefiles/global_strings.hpp"

#include <algorithm>
#include <cstddef>
#include <map>

#include "base/randomizer_exception.hpp"
#include "base/standard_errors.hpp"

namespace kelmora {

namespace {

constexpr std::uint16_t ABSENT = 0xFFFF;
// The highest offset an entry can hold: 0xFFFF itself marks an absent string.
constexpr std::uint32_t LARGEST_OFFSET = ABSENT - 1;

}  // namespace

std::vector<std::string> read_global_strings(const BinaryFile& file) {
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
        const auto end = std::find(first, file.end(), 0);
        if (end == file.end()) throw_vector_out_of_range();
        strings.emplace_back(first, end);
    }
    return strings;
}

void write_global_strings(BinaryFile& file, const std::vector<std::string>& strings) {
    ByteArray table;
    ByteArray data{0};
    std::map<std::string, std::uint32_t, std::less<>> offsets{{"", GLOBAL_STRING_DATA}};
    for (const std::string& text : strings) {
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
    file.add_bytes(table);
    file.add_bytes(data);
}

}  // namespace kelmora
