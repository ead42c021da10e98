/*
 * Reads a preset's JSON into RandomizerSettings and writes the settings back as JSON, both driven
 * by two tables of SettingsKey entries: one for the game-settings group, and one for the
 * randomizer-settings group, whose entries also take the item table and the world to turn names
 * into ids and back. load_preset_json either applies a permalink and stops, or hands "seed",
 * "gameSettings" and "randomizerSettings" to their readers. read_group looks up each member key in
 * its table and calls that key's reader. to_json runs write_group over the same tables in table
 * order, leaving out keys whose writer returns nothing. Readers store into the settings as they
 * go, so a throw part way through leaves the keys read before it applied.
 */
#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

#include "app/permalink.hpp"
#include "app/setting_words.hpp"
#include "base/json_number.hpp"
#include "base/randomizer_exception.hpp"
#include "base/randomizer_settings.hpp"
#include "base/standard_errors.hpp"
#include "patches/balance/balance_override_records.hpp"
#include "world/item_table.hpp"
#include "world/json_records.hpp"
#include "world/world.hpp"

namespace kelmora {

namespace {

using json = nlohmann::ordered_json;

// One key of a settings group: how the preset reader takes it and what
// to_json writes for it (nothing when the write gives none). Lookups are
// what the group needs to turn names into ids and back.
template <typename... Lookups>
struct SettingsKey {
    // Matched against each member key when reading; also the written key when writtenKey is empty.
    std::string_view key;
    // Stores the value into the settings; the readers in this file throw for a value they refuse.
    void (*read)(RandomizerSettings& settings, const json& value, const Lookups&... lookups);
    // Returning std::nullopt leaves the key out of the written group entirely.
    std::optional<json> (*write)(const RandomizerSettings& settings, const Lookups&... lookups);
    std::string_view writtenKey;  // when the writer uses another key; empty: the same
};

// ---------------------------------------------------------------- plain values

// The library's own type error for a value of another JSON type than the
// one a key requires.
const json& require_type(const json& value, json::value_t type, const char* type_name) {
    // Built with id 302 and the value as context, so a caller sees the same json::type_error kind
    // that the library's own get<> conversions throw for a mismatched type.
    if (value.type() != type) {
        throw json::type_error::create(
            302, "type must be " + std::string(type_name) + ", but is " + std::string(value.type_name()), &value);
    }
    // Returns the value itself, so the check can sit inline in a range-for, as the readers below
    // use it.
    return value;
}

const json& require_object(const json& value) { return require_type(value, json::value_t::object, "object"); }

const json& require_array(const json& value) { return require_type(value, json::value_t::array, "array"); }

template <auto Field>
void read_bool(RandomizerSettings& settings, const json& value, const auto&...) {
    // get<bool> throws the library's type error for anything but a JSON boolean; numbers are not
    // turned into bools.
    settings.*Field = value.get<bool>();
}

template <auto Field>
void read_number(RandomizerSettings& settings, const json& value, const auto&...) {
    // The target type is taken from the field itself, so json_number converts into exactly that
    // field's width and signedness.
    settings.*Field = json_number<std::remove_cvref_t<decltype(settings.*Field)>>(value);
}

template <auto Field>
std::optional<json> write_value(const RandomizerSettings& settings, const auto&...) {
    // The json constructor picks the JSON type from the field's C++ type: a bool field is written
    // as a boolean, a numeric field as a number.
    return json(settings.*Field);
}

// A text that the parser turns into a code; anything else fails with the message.
uint8_t read_code(const json& value, std::optional<uint8_t> (*parse)(std::string_view), const char* message) {
    // A value that is not a string and a word the parser refuses both raise the same message, so
    // each key has a single error text.
    if (!value.is_string()) throw RandomizerException(message);
    const std::optional<uint8_t> code = parse(value.get_ref<const std::string&>());
    if (!code) throw RandomizerException(message);
    return *code;
}

template <const auto& Words>
std::optional<uint8_t> exact_word(std::string_view text) {
    // Binds a word table at compile time, so it fits the plain parse function pointer that
    // read_code takes.
    return find_setting_word(Words, text);
}

// ---------------------------------------------------------------- game settings

void read_dream_priority(RandomizerSettings& settings, const json& value) {
    settings.dreamPriority =
        read_code(value, exact_word<DREAM_PRIORITY_WORDS>, "dreamPriority must be \"default\", \"low\" or \"high\"");
}

std::optional<json> write_dream_priority(const RandomizerSettings& settings) {
    // Exactly one of dreamPriority and dreamProgressionWeight is written: at DREAM_PRIORITY_NONE
    // the priority key is left out and write_dream_progression_weight writes the weight; for any
    // other priority the weight is left out.
    if (settings.dreamPriority == DREAM_PRIORITY_NONE) return std::nullopt;
    return json(setting_word(DREAM_PRIORITY_WORDS, settings.dreamPriority, "default"));
}

void read_dream_progression_weight(RandomizerSettings& settings, const json& value) {
    // Only JSON integers reach the range check, so a float such as 2.0 is refused even though its
    // value lies in range. For example, 4 fails the range check and throws.
    const std::optional<int64_t> weight = value.is_number_integer() ? json_integer_in_range(value, 1, 3) : std::nullopt;
    if (!weight) throw RandomizerException("dreamProgressionWeight must be 1, 2 or 3");
    // The range check keeps the value within 1..3, so it fits the uint8_t field unchanged.
    settings.dreamProgressionWeight = static_cast<uint8_t>(*weight);
}

std::optional<json> write_dream_progression_weight(const RandomizerSettings& settings) {
    // The complement of the check in write_dream_priority.
    if (settings.dreamPriority != DREAM_PRIORITY_NONE) return std::nullopt;
    return json(settings.dreamProgressionWeight);
}

// A code field that presets give as a word, read by its word parser and
// written as the first word of its code.
struct WordField {
    // Member pointer to the code field that both the reader and the writer go through.
    uint8_t RandomizerSettings::*field;
    // The same parsers that the command-line switches use for these fields, so a preset and a
    // switch accept the same words.
    std::optional<uint8_t> (*parse)(std::string_view text);
    // The table the writer maps the stored code back through.
    std::span<const SettingWord> words;
    const char* message;
};

// These three objects have static storage so they can be passed by reference as template arguments
// to read_word and write_word.
constexpr WordField ENEMY_RANDOMIZATION{&RandomizerSettings::enemyRandomization, parse_enemy_randomization,
                                        ENEMY_RANDOMIZATION_WORDS,
                                        "enemyRandomization must be \"off\", \"shuffle\" or \"switch\""};
constexpr WordField ARMOR_STRENGTH{&RandomizerSettings::armorStrength, parse_armor_strength, ARMOR_STRENGTH_WORDS,
                                   "armorStrength must be \"full\", \"half\" or \"quarter\""};
constexpr WordField RANDOM_STATS{&RandomizerSettings::randomStats, parse_random_stats, RANDOM_STATS_WORDS,
                                 "randomStats must be \"off\", \"enemies\", \"bosses\" or \"both\""};

template <const WordField& Word>
void read_word(RandomizerSettings& settings, const json& value) {
    // `.` binds tighter than `.*`, so this is settings.*(Word.field): the member the WordField
    // points at.
    settings.*Word.field = read_code(value, Word.parse, Word.message);
}

template <const WordField& Word>
std::optional<json> write_word(const RandomizerSettings& settings) {
    return json(setting_word(Word.words, settings.*Word.field));
}

void read_stat_changes(RandomizerSettings& settings, const json& value) {
    // The word's code is narrowed to the bool field: code 0 gives false and any other code gives
    // true.
    settings.statChanges =
        read_code(value, exact_word<STAT_CHANGES_WORDS>, "statChanges must be \"mixed\" or \"buffs\"") != 0;
}

std::optional<json> write_stat_changes(const RandomizerSettings& settings) {
    // The bool goes to setting_word as code 0 or 1.
    return json(setting_word(STAT_CHANGES_WORDS, settings.statChanges));
}

void read_stat_types(RandomizerSettings& settings, const json& value) {
    const char* const list_message = "statTypes must be a list of \"hp\", \"atk\", \"spd\"";
    if (!value.is_array()) throw RandomizerException(list_message);
    // Starts from the empty set, so an empty list [] clears every stat type.
    uint8_t types = STAT_TYPE_NONE;
    for (const json& element : value) {
        if (!element.is_string()) throw RandomizerException(list_message);
        const std::string& text = element.get_ref<const std::string&>();
        const std::optional<uint8_t> bit = find_setting_word(STAT_TYPE_WORDS, text);
        // An unknown word gets its own message naming it, rather than the general list message.
        if (!bit) throw RandomizerException("Unknown stat type: " + text);
        // Bits are OR-ed together, so a repeated word such as ["hp", "hp"] gives the same set as
        // ["hp"].
        types |= *bit;
    }
    // Assigned only after the whole list is accepted, so a refused list leaves the previous
    // statTypes unchanged.
    settings.statTypes = types;
}

std::optional<json> write_stat_types(const RandomizerSettings& settings) {
    json types = json::array();
    // Output follows the order of STAT_TYPE_WORDS, not the order the preset listed them in.
    for (const SettingWord& word : STAT_TYPE_WORDS) {
        if ((settings.statTypes & word.code) != 0) types.push_back(word.text);
    }
    return types;
}

void read_balance_overrides(RandomizerSettings& settings, const json& value) {
    // Validated before storing, so an invalid value leaves the earlier overrides in place.
    validate_balance_overrides(value);
    // The whole value replaces the old overrides; nothing is merged.
    settings.balanceOverrides = value;
}

std::optional<json> write_balance_overrides(const RandomizerSettings& settings) {
    // Left out of the written group when has_balance_data reports nothing to write.
    if (!has_balance_data(settings.balanceOverrides)) return std::nullopt;
    return settings.balanceOverrides;
}

std::optional<json> write_money_drops(const RandomizerSettings& settings) {
    // Only the non-default state is written: false when drops are off, and no key at all when they
    // are on.
    if (settings.moneyDrops) return std::nullopt;
    return json(false);
}

// Each macro stringifies the field name into the key and instantiates the generic reader and
// writer for that member; the empty writtenKey means the key is written under the same name.
#define KELMORA_BOOL(name) \
    { #name, read_bool < &RandomizerSettings::name>, write_value < &RandomizerSettings::name>, "" }
#define KELMORA_NUMBER(name) \
    { #name, read_number < &RandomizerSettings::name>, write_value < &RandomizerSettings::name>, "" }

// In the order in which to_json writes them.
const auto GAME_SETTINGS_KEYS = std::to_array<SettingsKey<>>({
    KELMORA_BOOL(originalGameBalance),
    KELMORA_BOOL(megalithsEnabledOnStart),
    KELMORA_BOOL(skipLastDungeon),
    KELMORA_BOOL(lakeShrineEarly),
    KELMORA_NUMBER(kingSnowDeathCount),
    KELMORA_BOOL(splitBootsEffects),
    KELMORA_BOOL(progressiveItems),
    KELMORA_BOOL(dreamDungeonMode),
    {"dreamPriority", read_dream_priority, write_dream_priority, ""},
    {"dreamProgressionWeight", read_dream_progression_weight, write_dream_progression_weight, ""},
    KELMORA_BOOL(instantText),
    {"enemyRandomization", read_word<ENEMY_RANDOMIZATION>, write_word<ENEMY_RANDOMIZATION>, ""},
    KELMORA_BOOL(removeDreamCutscenes),
    KELMORA_BOOL(olenDream),
    KELMORA_BOOL(randomDoors),
    KELMORA_BOOL(fastLoads),
    KELMORA_BOOL(removeArmor),
    {"armorStrength", read_word<ARMOR_STRENGTH>, write_word<ARMOR_STRENGTH>, ""},
    {"randomStats", read_word<RANDOM_STATS>, write_word<RANDOM_STATS>, ""},
    {"statChanges", read_stat_changes, write_stat_changes, ""},
    {"statTypes", read_stat_types, write_stat_types, ""},
    {"balanceOverrides", read_balance_overrides, write_balance_overrides, ""},
    KELMORA_NUMBER(startingHealth),
    KELMORA_NUMBER(startingMana),
    KELMORA_NUMBER(startingGold),
    KELMORA_NUMBER(casinoWinCountForLastReward),
    {"moneyDrops", read_bool<&RandomizerSettings::moneyDrops>, write_money_drops, ""},
});

// ---------------------------------------------------------------- randomizer settings

uint8_t item_id(const ItemTable& items, const json& name) { return items.item_by_name(name.get<std::string>()).id; }

// Checked index: an id past the end of the item table throws through throw_vector_out_of_range
// instead of reading past the vector.
const std::string& item_name(const ItemTable& items, uint8_t id) {
    if (id >= items.items.size()) throw_vector_out_of_range();
    return items.items[id].name;
}

uint16_t source_id(const World& world, const std::string& name) {
    // Resolves the name to a source, then to its index, narrowed to the uint16_t the settings
    // store.
    return static_cast<uint16_t>(world.item_source_index(world.item_source(name)));
}

std::string source_name(const World& world, uint16_t id) {
    // Same bounds check as item_name, but for the source list.
    if (id >= world.itemSources.size()) throw_vector_out_of_range();
    return world.itemSources[id]->display_name();
}

void read_gilder_values(RandomizerSettings& settings, const json& value, const ItemTable& items, const World&) {
    // Adds to or overwrites existing entries, one per named item; items the preset does not name
    // keep their earlier values.
    for (const auto& [name, amount] : require_object(value).items()) {
        settings.itemGilderValues[items.item_by_name(name).id] = json_number<uint16_t>(amount);
    }
}

std::optional<json> write_gilder_values(const RandomizerSettings& settings, const ItemTable& items, const World&) {
    // An empty map leaves the key out instead of writing {}.
    if (settings.itemGilderValues.empty()) return std::nullopt;
    json values = json::object();
    for (const auto& [id, amount] : settings.itemGilderValues) values[item_name(items, id)] = amount;
    return values;
}

void read_starting_inventory(RandomizerSettings& settings, const json& value, const ItemTable& items, const World&) {
    // Appends to the inventory already held rather than replacing it, and a repeated name adds the
    // item twice. item_id's get<std::string> throws for a non-string element.
    for (const json& name : require_array(value)) settings.startingInventory.push_back(item_id(items, name));
}

std::optional<json> write_starting_inventory(const RandomizerSettings& settings, const ItemTable& items, const World&) {
    json names = json::array();
    // Always written, as [] when the inventory is empty.
    for (uint8_t id : settings.startingInventory) names.push_back(item_name(items, id));
    return names;
}

void read_items_distribution(RandomizerSettings& settings, const json& value, const ItemTable& items, const World&) {
    for (const auto& [name, count] : require_object(value).items()) {
        // Each named item's count is overwritten by its id; counts for items the preset does not
        // name are left as they were.
        settings.itemsDistributions[items.item_by_name(name).id] = json_number<uint8_t>(count);
    }
}

// By item name in byte order, items whose count is 0 left out.
std::optional<json> write_items_distributions(const RandomizerSettings& settings, const ItemTable& items,
                                              const World&) {
    // The std::map sorts by name in byte order, which makes the output independent of item ids.
    // For example, "Bow" with id 5 is written after "Axe" with id 9.
    std::map<std::string, uint8_t> counts;
    for (std::size_t id = 0; id < settings.itemsDistributions.size(); ++id) {
        const uint8_t count = settings.itemsDistributions[id];
        // Ids whose count is 0 are skipped, so they never appear in the output.
        if (count != 0) counts[item_name(items, static_cast<uint8_t>(id))] = count;
    }
    json distribution = json::object();
    for (const auto& [name, count] : counts) distribution[name] = count;
    return distribution;
}

void read_fixed_item_sources(RandomizerSettings& settings, const json& value, const ItemTable& items,
                             const World& world) {
    for (const auto& [source, item] : require_object(value).items()) {
        // The source is resolved before the item; an unknown name on either side throws, and
        // entries read before it stay stored.
        const uint16_t id = source_id(world, source);
        // A source named again replaces its earlier fixed item.
        settings.fixedItemSources[id] = item_id(items, item);
    }
}

std::optional<json> write_fixed_item_sources(const RandomizerSettings& settings, const ItemTable& items,
                                             const World& world) {
    json sources = json::object();
    for (const auto& [source, item] : settings.fixedItemSources)
        sources[source_name(world, source)] = item_name(items, item);
    return sources;
}

void read_sources_without_progression(RandomizerSettings& settings, const json& value, const ItemTable&,
                                      const World& world) {
    for (const json& name : require_array(value)) {
        // Appends, like read_starting_inventory; get<std::string> throws for an element that is
        // not a string.
        settings.itemSourcesWithoutProgression.push_back(source_id(world, name.get<std::string>()));
    }
}

std::optional<json> write_sources_without_progression(const RandomizerSettings& settings, const ItemTable&,
                                                      const World& world) {
    json names = json::array();
    // Always written, as [] when the list is empty.
    for (uint16_t id : settings.itemSourcesWithoutProgression) names.push_back(source_name(world, id));
    return names;
}

// The randomizer-settings table, whose readers and writers take the item table and the world as
// lookups.
const auto RANDOMIZER_SETTINGS_KEYS = std::to_array<SettingsKey<ItemTable, World>>({
    {"itemGilderValues", read_gilder_values, write_gilder_values, ""},
    KELMORA_BOOL(allowSpoilerLog),
    {"startingInventory", read_starting_inventory, write_starting_inventory, ""},
    KELMORA_NUMBER(crestCount),
    // Read without the final "s" it is written with.
    {"itemsDistribution", read_items_distribution, write_items_distributions, "itemsDistributions"},
    {"fixedItemSources", read_fixed_item_sources, write_fixed_item_sources, ""},
    {"itemSourcesWithoutProgression", read_sources_without_progression, write_sources_without_progression, ""},
});

#undef KELMORA_BOOL
#undef KELMORA_NUMBER

// ---------------------------------------------------------------- groups

// Walks the group as the JSON library iterates it (an object by its members
// in document order, an array by its elements keyed "0", "1"..., null not
// at all, any other value once with the empty key).
template <std::size_t Count, typename... Lookups>
void read_group(RandomizerSettings& settings, const json& group, const std::array<SettingsKey<Lookups...>, Count>& keys,
                std::string_view record, const Lookups&... lookups) {
    // Keys are handled in the preset's order, and each reader runs at once.
    for (const auto& [key, value] : group.items()) {
        const SettingsKey<Lookups...>* found = nullptr;
        for (const auto& candidate : keys) {
            // No early break is needed: every key in both tables is distinct, so at most one
            // candidate matches.
            if (candidate.key == key) found = &candidate;
        }
        // The record name is passed on so the message tells which group held the unknown key.
        if (found == nullptr) throw_unknown_key(key, record);
        found->read(settings, value, lookups...);
    }
}

template <std::size_t Count, typename... Lookups>
json write_group(const RandomizerSettings& settings, const std::array<SettingsKey<Lookups...>, Count>& keys,
                 const Lookups&... lookups) {
    json group = json::object();
    for (const auto& entry : keys) {
        if (std::optional<json> value = entry.write(settings, lookups...)) {
            // For example, the entry read as "itemsDistribution" is written as
            // "itemsDistributions"; every other entry is written under its own key.
            group[std::string(entry.writtenKey.empty() ? entry.key : entry.writtenKey)] = std::move(*value);
        }
    }
    return group;
}

}  // namespace

void RandomizerSettings::load_preset_json(const nlohmann::ordered_json& preset, const ItemTable& items,
                                          const World& world) {
    // A permalink takes over the whole preset, and any other member of the object, "seed"
    // included, is ignored. For a non-object preset the loop below iterates it as items() does, so
    // an array throws on its first element's key "0".
    if (preset.is_object() && preset.contains("permalink")) {
        // get<std::string> throws the library's type error when the permalink is not a string.
        std::string permalink = preset.at("permalink").get<std::string>();
        apply_permalink(permalink);
        return;
    }
    for (const auto& [key, value] : preset.items()) {
        if (key == "seed") {
            // The seed goes through json_number sized to the uint32_t field.
            seed = json_number<uint32_t>(value);
        } else if (key == "gameSettings") {
            load_game_settings_json(value);
        } else if (key == "randomizerSettings") {
            load_randomizer_settings_json(value, items, world);
        } else {
            // Any top-level key besides these three throws, naming the "preset" record.
            throw_unknown_key(key, "preset");
        }
    }
}

void RandomizerSettings::load_game_settings_json(const nlohmann::ordered_json& json) {
    // The record name appears in the unknown-key message.
    read_group(*this, json, GAME_SETTINGS_KEYS, "preset game settings");
}

void RandomizerSettings::load_randomizer_settings_json(const nlohmann::ordered_json& json, const ItemTable& items,
                                                       const World& world) {
    read_group(*this, json, RANDOMIZER_SETTINGS_KEYS, "preset randomizer settings", items, world);
}

// Writes only the two groups; the seed is not written, so the result is not a whole preset.
nlohmann::ordered_json RandomizerSettings::to_json(const ItemTable& items, const World& world) const {
    json settings = json::object();
    settings["gameSettings"] = write_group(*this, GAME_SETTINGS_KEYS);
    settings["randomizerSettings"] = write_group(*this, RANDOMIZER_SETTINGS_KEYS, items, world);
    return settings;
}

}  // namespace kelmora
