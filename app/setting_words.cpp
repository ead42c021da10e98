/*
 * Looks up settings codes in the header's word tables by linear search. Also parses console and
 * switch text into those codes.
 */
#include "app/setting_words.hpp"

#include <string>

#include "base/text_rules.hpp"

namespace kelmora {

std::optional<uint8_t> find_setting_word(std::span<const SettingWord> words, std::string_view text) {
    for (const SettingWord& word : words) {
        if (word.text == text) return word.code;
    }
    return std::nullopt;
}

std::string_view setting_word(std::span<const SettingWord> words, uint8_t code, std::string_view fallback) {
    for (const SettingWord& word : words) {
        // The first word of the code wins, so ENEMIES_OFF is written "off", not "none".
        if (word.code == code) return word.text;
    }
    return fallback;
}

std::optional<bool> parse_mode(std::string_view text) {
    // "  Classic " is lowered, stripped, found as code 0 and gives false. "n" gives code 1 and
    // true.
    const std::optional<uint8_t> code = find_setting_word(MODE_WORDS, strip(classic_lower(text), WHITE_SPACE));
    if (!code) return std::nullopt;
    return *code != 0;
}

std::optional<uint8_t> parse_enemy_randomization(std::string_view text) {
    // Unlike parse_mode nothing is stripped, so " off" finds no word.
    return find_setting_word(ENEMY_RANDOMIZATION_WORDS, classic_lower(text));
}

std::optional<uint8_t> parse_random_stats(std::string_view text) {
    return find_setting_word(RANDOM_STATS_WORDS, classic_lower(text));
}

std::optional<uint8_t> parse_armor_strength(std::string_view text) {
    return find_setting_word(ARMOR_STRENGTH_WORDS, classic_lower(text));
}

std::optional<bool> parse_yes_no(std::string_view text) {
    // "  y\r\n" gives true, while "yes" gives nullopt.
    const std::string_view answer = strip(text, ANSWER_BLANKS);
    if (answer == "Y" || answer == "y") return true;
    if (answer == "N" || answer == "n") return false;
    return std::nullopt;
}

}  // namespace kelmora
