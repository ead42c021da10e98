#include "patches/optional_game_data.hpp"

#include <string>

#include "base/embedded_files.hpp"
#include "base/randomizer_exception.hpp"
#include "base/text_rules.hpp"

namespace kelmora {

namespace {

constexpr std::size_t DIGEST_DIGITS = 16;

int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The digest that the file of the build's game data holds, if it has the
// file.
std::optional<uint64_t> stored_digest(std::string_view name) {
    const std::optional<std::string_view> file = find_embedded_file(name);
    if (!file) return std::nullopt;
    const std::optional<uint64_t> digest = parse_digest_text(*file);
    if (!digest) {
        throw RandomizerException("The file " + std::string(name) +
                                  " of this build's game data does not hold 16 hexadecimal digits");
    }
    return digest;
}

}  // namespace

std::optional<ByteArray> stored_original_balance() {
    const std::optional<std::string_view> file = find_embedded_file(ORIGINAL_BALANCE_DATA_FILE);
    if (!file) return std::nullopt;
    return ByteArray(file->begin(), file->end());
}

std::optional<uint64_t> stored_dialogue_routine_digest() { return stored_digest(DIALOGUE_ROUTINE_DIGEST_DATA_FILE); }

std::optional<uint64_t> stored_choice_handler_digest() { return stored_digest(CHOICE_HANDLER_DIGEST_DATA_FILE); }

std::optional<uint64_t> stored_choice_routine_digest() { return stored_digest(CHOICE_ROUTINE_DIGEST_DATA_FILE); }

std::optional<uint64_t> parse_digest_text(std::string_view text) {
    const std::string_view digits = strip(text, WHITE_SPACE);
    if (digits.size() != DIGEST_DIGITS) return std::nullopt;
    uint64_t digest = 0;
    for (const char c : digits) {
        const int value = hex_digit_value(c);
        if (value < 0) return std::nullopt;
        digest = digest << 4 | static_cast<uint64_t>(value);
    }
    return digest;
}

}  // namespace kelmora
