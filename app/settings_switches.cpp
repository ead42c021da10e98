#include "app/settings_switches.hpp"

#include <array>
#include <string>
#include <type_traits>

#include "app/setting_words.hpp"
#include "app/settings_prompts.hpp"
#include "base/randomizer_exception.hpp"
#include "base/text_rules.hpp"

namespace kelmora {

namespace {

template <auto Field>
uint8_t field_value(const RandomizerSettings& settings) {
    // Widened to uint8_t so that bool and byte fields compare directly with the value a reader
    // returns.
    return static_cast<uint8_t>(settings.*Field);
}

template <auto Field>
void set_field(RandomizerSettings& settings, uint8_t value) {
    using Type = std::remove_cvref_t<decltype(settings.*Field)>;
    // Converted back to the field's own type; for a bool field any nonzero value becomes true.
    settings.*Field = static_cast<Type>(value);
}

std::optional<uint8_t> from_bool(std::optional<bool> value) {
    if (!value) return std::nullopt;
    // false gives 0 and true gives 1, the values the bool fields compare against.
    return static_cast<uint8_t>(*value);
}

// parse_mode gives true for Nightmare, so Nightmare stores 1 into dreamDungeonMode.
std::optional<uint8_t> read_mode(std::string_view value) { return from_bool(parse_mode(value)); }

std::optional<uint8_t> read_yes_no(std::string_view value) { return from_bool(parse_yes_no(value)); }

// The lower-cased value must be one of the words.
template <const auto& Words>
std::optional<uint8_t> read_lowered_word(std::string_view value) {
    // Lower-cased first, so the switches accept any letter case that classic_lower folds.
    return find_setting_word(Words, classic_lower(value));
}

// Only Y and y turn it on; any other value turns it off.
std::optional<uint8_t> read_lake_shrine(std::string_view value) { return value == "Y" || value == "y"; }

// Words cut at ",", "+" and " "; each adds its bit to an empty set.
std::optional<uint8_t> read_stat_types(std::string_view value) {
    uint8_t types = STAT_TYPE_NONE;
    const std::string lowered = classic_lower(value);
    std::size_t start = 0;
    // `<=` lets the loop visit the piece after the last separator, or the whole text when there is
    // none. For example, "hp,atk" visits "hp", then "atk" with start 3; then start becomes 7 and
    // the loop ends. An empty value gives STAT_TYPE_NONE.
    while (start <= lowered.size()) {
        std::size_t end = lowered.find_first_of(",+ ", start);
        if (end == std::string::npos) end = lowered.size();
        const std::string_view word = std::string_view(lowered).substr(start, end - start);
        // Empty pieces from adjacent separators, as in "hp, atk" or "hp,,spd", are skipped.
        if (!word.empty()) {
            const std::optional<uint8_t> bit = find_setting_word(STAT_TYPE_SWITCH_WORDS, word);
            // One unknown word refuses the whole value, and nothing is stored.
            if (!bit) return std::nullopt;
            types |= *bit;
        }
        // When end is the text's size, this moves start past it and ends the loop.
        start = end + 1;
    }
    return types;
}

// The mode is read from "mode", else from "dream-dungeon", else asked.
constexpr SwitchStandIns MODE_STAND_INS{"mode", prompt_mode, ""};
// There is no switch that skips it, and a value of exactly "ask" runs prompt_instant_text in place
// of reading a value.
constexpr SwitchStandIns INSTANT_TEXT_STAND_INS{"", prompt_instant_text, "ask"};

// Expands to the getter and setter pair for one member, filling the get and set slots.
#define KELMORA_FIELD(name) field_value<&RandomizerSettings::name>, set_field<&RandomizerSettings::name>

// Both "mode" and "dream-dungeon" write dreamDungeonMode. Entries with an empty conflict
// (lake-shrine, stat-colors, fast-loads, instant-text) replace a permalink's value without a
// check.
const auto SETTINGS_SWITCHES = std::to_array<SettingsSwitch>({
    {"mode", read_mode, KELMORA_FIELD(dreamDungeonMode), "--mode requires classic or nightmare",
     "Mode selection conflicts with permalink", NO_STAND_INS},
    {"dream-dungeon", read_yes_no, KELMORA_FIELD(dreamDungeonMode), "--dream-dungeon requires Y or N",
     "Dream Dungeon selection conflicts with permalink", MODE_STAND_INS},
    {"enemies", parse_enemy_randomization, KELMORA_FIELD(enemyRandomization),
     "--enemies requires off, shuffle or switch", "Enemy randomization selection conflicts with permalink",
     NO_STAND_INS},
    {"dream-cutscenes", read_yes_no, KELMORA_FIELD(removeDreamCutscenes),
     "--dream-cutscenes requires Y (remove them) or N", "Nightmare cutscene selection conflicts with permalink",
     NO_STAND_INS},
    {"olen-dream", read_yes_no, KELMORA_FIELD(olenDream), "--olen-dream requires Y (include it) or N",
     "Olen's dream selection conflicts with permalink", NO_STAND_INS},
    {"doors", read_yes_no, KELMORA_FIELD(randomDoors), "--doors requires Y or N",
     "Random Door & Warps selection conflicts with permalink", NO_STAND_INS},
    {"dream-priority", read_lowered_word<DREAM_PRIORITY_WORDS>, KELMORA_FIELD(dreamPriority),
     "--dream-priority requires default, low or high", "Dream priority selection conflicts with permalink",
     NO_STAND_INS},
    {"remove-armor", read_yes_no, KELMORA_FIELD(removeArmor), "--remove-armor requires Y or N",
     "Armor removal selection conflicts with permalink", NO_STAND_INS},
    {"random-stats", parse_random_stats, KELMORA_FIELD(randomStats),
     "--random-stats requires off, enemies, bosses or both", "Random stats selection conflicts with permalink",
     NO_STAND_INS},
    {"lake-shrine", read_lake_shrine, KELMORA_FIELD(lakeShrineEarly), "", "", NO_STAND_INS},
    {"stat-colors", read_lowered_word<STAT_COLOR_WORDS>, KELMORA_FIELD(statColors),
     "--stat-colors requires no-change, changed or random", "", NO_STAND_INS},
    {"stat-types", read_stat_types, KELMORA_FIELD(statTypes),
     "--stat-types takes hp, atk and/or spd (e.g. hp,atk,spd) or none", "Stat types selection conflicts with permalink",
     NO_STAND_INS},
    {"stat-changes", read_lowered_word<STAT_CHANGES_SWITCH_WORDS>, KELMORA_FIELD(statChanges),
     "--stat-changes requires mixed or buffs", "Stat changes selection conflicts with permalink", NO_STAND_INS},
    {"armor-strength", parse_armor_strength, KELMORA_FIELD(armorStrength),
     "--armor-strength requires full, half or quarter", "Armor strength selection conflicts with permalink",
     NO_STAND_INS},
    {"fast-loads", read_yes_no, KELMORA_FIELD(fastLoads), "--fast-loads requires Y or N", "", NO_STAND_INS},
    {"instant-text", read_yes_no, KELMORA_FIELD(instantText), "--instant-text requires Y, N or ask", "",
     INSTANT_TEXT_STAND_INS},
});

#undef KELMORA_FIELD

}  // namespace

std::span<const SettingsSwitch> settings_switches() { return SETTINGS_SWITCHES; }

void apply_switch(RandomizerSettings& settings, const SettingsSwitch& setting, std::string_view value,
                  bool permalink_given) {
    // The reader decides acceptance; std::nullopt raises the switch's own error text.
    const std::optional<uint8_t> read = setting.read(value);
    if (!read) throw RandomizerException(std::string(setting.error));
    // The field is compared as it stands, so this must run after the permalink has been applied to
    // settings. For example, a permalink with enemyRandomization at shuffle followed by --enemies
    // switch throws, while --enemies shuffle passes.
    if (!setting.conflict.empty() && permalink_given && *read != setting.get(settings)) {
        throw RandomizerException(std::string(setting.conflict));
    }
    // Stored even when the value equals the current one.
    setting.set(settings, *read);
}

}  // namespace kelmora
