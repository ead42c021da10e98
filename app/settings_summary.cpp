/*
 * Builds the text summary shown before randomization, one line per setting, with Nightmare-only
 * lines added when dreamDungeonMode is set. Local helpers map each code to a word, and a helper's
 * last return covers every code it does not list.
 */
#include "app/settings_summary.hpp"

#include <string>

#include "base/randomizer_settings.hpp"

namespace kelmora {

namespace {

std::string armor_strength_word(uint8_t strength) {
    if (strength == ARMOR_HALF) return "half";
    if (strength == ARMOR_QUARTER) return "quarter";
    // Any other code, ARMOR_FULL or not, reads as "full".
    return "full";
}

std::string stat_colors_word(uint8_t colors) {
    if (colors == STAT_COLORS_RANDOM) return "random";
    if (colors == STAT_COLORS_NO_CHANGE) return "no change";
    // Every code besides random and no-change reads as "changed".
    return "changed";
}

std::string stat_types_words(uint8_t types) {
    std::string words;
    if ((types & STAT_TYPE_HP) != 0) words += "HP ";
    if ((types & STAT_TYPE_ATK) != 0) words += "ATK ";
    // Words are joined by trailing spaces, so without SPD the text keeps one. For example, HP|ATK
    // gives "HP ATK ".
    if ((types & STAT_TYPE_SPD) != 0) words += "SPD";
    // No bits set gives "none" instead of an empty line.
    return words.empty() ? "none" : words;
}

std::string random_stats_word(uint8_t mode) {
    if (mode == RANDOM_STATS_ENEMIES) return "enemies";
    if (mode == RANDOM_STATS_BOSSES) return "bosses";
    if (mode == RANDOM_STATS_BOTH) return "both";
    // Any code not listed, RANDOM_STATS_OFF included, reads as "off".
    return "off";
}

std::string enemies_word(uint8_t mode) {
    if (mode == ENEMIES_SHUFFLE) return "shuffle";
    if (mode == ENEMIES_SWITCH) return "switch";
    if (mode == ENEMIES_SWAP) return "swap";
    // Codes other than shuffle, switch and swap read as "off".
    return "off";
}

}  // namespace

std::string settings_summary(const RandomizerSettings& settings) {
    const bool nightmare = settings.dreamDungeonMode;
    std::string text = nightmare ? "Mode: Nightmare (nightmares asked at the dreamers' front doors in Inoa, dream "
                                   "houses closed; dream chests shuffled)\n"
                                 : "Mode: Classic\n";
    text += "Armor in item pool: " + std::string(settings.removeArmor ? "NO (Herbs instead)" : "YES") + "\n";
    text += "Armor strength: " + armor_strength_word(settings.armorStrength) + "\n";
    if (nightmare) {
        // A nonzero priority is printed as a percentage; only at 0 is the weight line shown
        // instead, mirroring the either-or of the JSON writers.
        if (settings.dreamPriority != 0) {
            text += "Dream priority: " + std::to_string(settings.dreamPriority) +
                    "% of progression items in dream chests\n";
        } else {
            text += "Dream chests: " + std::to_string(settings.dreamProgressionWeight) +
                    "x as likely to hold a progression item\n";
        }
    }
    // The colour line only appears when random stats are on.
    if (settings.randomStats != RANDOM_STATS_OFF) {
        text += "Stat colours: " + stat_colors_word(settings.statColors) + "\n";
    }
    text += "Stat types: " + stat_types_words(settings.statTypes) + "\n";
    text += "Random stats: " + random_stats_word(settings.randomStats) +
            (settings.statChanges ? " (a third of the types / bosses 1.5x)\n" : " (a third each 0.5x, 1x, 1.5x)\n");
    text += "Faster loads: " + std::string(settings.fastLoads ? "ON" : "OFF") + "\n";
    text += "Instant text: " + std::string(settings.instantText ? "ON (current page; confirmation retained)" : "OFF") +
            "\n";
    text += "Enemies: " + enemies_word(settings.enemyRandomization) + "\n";
    if (nightmare) {
        // These two lines, like the dream lines above, appear only in Nightmare mode.
        text += "Nightmare cutscenes: " + std::string(settings.removeDreamCutscenes ? "removed" : "kept") + "\n";
        text += "Olen's dream: " + std::string(settings.olenDream ? "included" : "left out") + "\n";
    }
    return text;
}

}  // namespace kelmora
