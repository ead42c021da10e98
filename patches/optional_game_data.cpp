/*
 * Reads compiled-in game data files by name as bytes or as 64-bit digests, and builds the error
 * texts for data a build lacks. An absent file gives nothing. A present digest file whose text
 * does not parse throws. Missing-data records pair a file's description with the setting that
 * avoids it, and the report joins them in order.
 */
#include "patches/optional_game_data.hpp"

#include "base/embedded_files.hpp"
#include "base/randomizer_exception.hpp"
#include "base/text_rules.hpp"

namespace kelmora {

namespace {

constexpr std::size_t DIGEST_DIGITS = 16;

// Accepts either letter case; -1 marks any other character, and any such character makes the whole
// digest fail to parse.
int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<ByteArray> stored_game_data(std::string_view file) {
    const std::optional<std::string_view> bytes = find_embedded_file(file);
    if (!bytes) return std::nullopt;
    return ByteArray(bytes->begin(), bytes->end());
}

std::optional<uint64_t> stored_game_data_digest(std::string_view file) {
    const std::optional<std::string_view> text = find_embedded_file(file);
    if (!text) return std::nullopt;
    const std::optional<uint64_t> digest = parse_digest_text(*text);
    // A present file that does not parse is an error, not nothing, so it cannot pass for an absent
    // file.
    if (!digest) {
        throw RandomizerException("The file " + std::string(file) +
                                  " of this build's game data does not hold 16 hexadecimal digits");
    }
    return digest;
}

std::optional<uint64_t> parse_digest_text(std::string_view text) {
    const std::string_view digits = strip(text, WHITE_SPACE);
    // Exactly 16 digits fill the 64 bits, so the shifts never drop a digit; 15 or 17 digits fail
    // here.
    if (digits.size() != DIGEST_DIGITS) return std::nullopt;
    uint64_t digest = 0;
    for (const char c : digits) {
        const int value = hex_digit_value(c);
        if (value < 0) return std::nullopt;
        // Each digit shifts the earlier ones up 4 bits, most significant first: text
        // 000000000000001F gives 1, then 1*16+15 = 31.
        digest = digest << 4 | static_cast<uint64_t>(value);
    }
    return digest;
}

std::string missing_game_data_message(std::string_view what, std::string_view file, std::string_view needed_by) {
    return "This build lacks the " + std::string(what) + " (" + std::string(file) +
           " of its game data folder), which " + std::string(needed_by) + " needs";
}

MissingGameData missing_game_data_file(std::string_view what, std::string_view file, std::string_view avoided_by) {
    return {std::string(what), std::string(file) + " of its game data folder", std::string(avoided_by)};
}

std::string missing_game_data_report(const std::vector<MissingGameData>& missing) {
    std::string report = "This build lacks game data that these settings need: ";
    // With no pieces the report ends right after the colon and space.
    for (std::size_t i = 0; i < missing.size(); ++i) {
        if (i > 0) report += ", ";
        report += "the " + missing[i].what + " (" + missing[i].where + "; " + missing[i].avoidedBy + ")";
    }
    return report;
}

}  // namespace kelmora
