#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/settings_codes.hpp"

namespace kelmora {

// A word that names a settings code. Where several words name one code,
// the first of them is the one the settings JSON writes.
struct SettingWord {
    std::string_view text;
    uint8_t code;
};

inline constexpr std::array<SettingWord, 4> MODE_WORDS = {{
    {"classic", 0},
    {"c", 0},
    {"nightmare", 1},
    {"n", 1},
}};

inline constexpr std::array<SettingWord, 14> ENEMY_RANDOMIZATION_WORDS = {{
    {"off", ENEMIES_OFF},
    {"none", ENEMIES_OFF},
    {"n", ENEMIES_OFF},
    {"0", ENEMIES_OFF},
    {"shuffle", ENEMIES_SHUFFLE},
    {"1", ENEMIES_SHUFFLE},
    {"switch", ENEMIES_SWITCH},
    {"switch type", ENEMIES_SWITCH},
    {"switch_type", ENEMIES_SWITCH},
    {"2", ENEMIES_SWITCH},
    {"swap", ENEMIES_SWAP},
    {"swap types", ENEMIES_SWAP},
    {"swap_types", ENEMIES_SWAP},
    {"3", ENEMIES_SWAP},
}};

inline constexpr std::array<SettingWord, 13> RANDOM_STATS_WORDS = {{
    {"off", RANDOM_STATS_OFF},
    {"none", RANDOM_STATS_OFF},
    {"n", RANDOM_STATS_OFF},
    {"0", RANDOM_STATS_OFF},
    {"enemies", RANDOM_STATS_ENEMIES},
    {"enemy", RANDOM_STATS_ENEMIES},
    {"1", RANDOM_STATS_ENEMIES},
    {"bosses", RANDOM_STATS_BOSSES},
    {"boss", RANDOM_STATS_BOSSES},
    {"2", RANDOM_STATS_BOSSES},
    {"both", RANDOM_STATS_BOTH},
    {"y", RANDOM_STATS_BOTH},
    {"3", RANDOM_STATS_BOTH},
}};

inline constexpr std::array<SettingWord, 10> ARMOR_STRENGTH_WORDS = {{
    {"full", ARMOR_FULL},
    {"normal", ARMOR_FULL},
    {"1/1", ARMOR_FULL},
    {"0", ARMOR_FULL},
    {"half", ARMOR_HALF},
    {"1/2", ARMOR_HALF},
    {"1", ARMOR_HALF},
    {"quarter", ARMOR_QUARTER},
    {"1/4", ARMOR_QUARTER},
    {"2", ARMOR_QUARTER},
}};

// The dream priority as switches and presets name it; written as "default"
// for any value but the other two.
inline constexpr std::array<SettingWord, 3> DREAM_PRIORITY_WORDS = {{
    {"default", DREAM_PRIORITY_DEFAULT},
    {"low", DREAM_PRIORITY_LOW},
    {"high", DREAM_PRIORITY_HIGH},
}};

inline constexpr std::array<SettingWord, 3> STAT_COLOR_WORDS = {{
    {"no-change", STAT_COLORS_NO_CHANGE},
    {"changed", STAT_COLORS_CHANGED},
    {"random", STAT_COLORS_RANDOM},
}};

// Code 0 mixed changes, 1 buffs only: the words of the settings JSON, and
// those of the stat-changes switch.
inline constexpr std::array<SettingWord, 2> STAT_CHANGES_WORDS = {{
    {"mixed", 0},
    {"buffs", 1},
}};

inline constexpr std::array<SettingWord, 7> STAT_CHANGES_SWITCH_WORDS = {{
    {"mixed", 0},
    {"both", 0},
    {"buffs-and-nerfs", 0},
    {"buffs and nerfs", 0},
    {"buffs", 1},
    {"buffs-only", 1},
    {"buffs only", 1},
}};

// The stat types of the stat-types switch; "none" adds no bit.
inline constexpr std::array<SettingWord, 6> STAT_TYPE_SWITCH_WORDS = {{
    {"hp", STAT_TYPE_HP},
    {"atk", STAT_TYPE_ATK},
    {"attack", STAT_TYPE_ATK},
    {"spd", STAT_TYPE_SPD},
    {"speed", STAT_TYPE_SPD},
    {"none", STAT_TYPE_NONE},
}};

// The stat types of the settings JSON, in writing order.
inline constexpr std::array<SettingWord, 3> STAT_TYPE_WORDS = {{
    {"hp", STAT_TYPE_HP},
    {"atk", STAT_TYPE_ATK},
    {"spd", STAT_TYPE_SPD},
}};

// The code of the word that equals the text exactly.
std::optional<uint8_t> find_setting_word(std::span<const SettingWord> words, std::string_view text);

// The first word of the code; the fallback when no word names it.
std::string_view setting_word(std::span<const SettingWord> words, uint8_t code, std::string_view fallback = "");

// The word parsers: the text is lowered (classic locale) and must then be
// one of the words exactly. parse_mode alone also drops white space at
// both ends. True for Nightmare.
std::optional<bool> parse_mode(std::string_view text);
std::optional<uint8_t> parse_enemy_randomization(std::string_view text);
std::optional<uint8_t> parse_random_stats(std::string_view text);
std::optional<uint8_t> parse_armor_strength(std::string_view text);

// A yes/no answer: without tabs, line feeds, carriage returns and spaces at
// its ends, exactly one of Y, y (true), N or n (false).
std::optional<bool> parse_yes_no(std::string_view text);

}  // namespace kelmora
