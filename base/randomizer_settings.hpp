#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/settings_codes.hpp"

namespace kelmora {

// Number of item kinds of the game; item ids are 0 to ITEM_COUNT - 1.
inline constexpr std::size_t ITEM_COUNT = 90;

class ArgumentMap;
class ItemTable;
class World;
struct SettingsEnvironment;

inline constexpr uint8_t ITEM_ID_CLOTH_ARMOR = 17;
inline constexpr uint8_t ITEM_ID_SHORT_BOOTS = 25;

// Every setting of one generation. Fields are named after their JSON keys.
struct RandomizerSettings {
    // ---- game settings
    bool originalGameBalance = true;
    bool megalithsEnabledOnStart = true;
    bool skipLastDungeon = true;
    bool lakeShrineEarly = false;
    bool splitBootsEffects = true;
    bool progressiveItems = true;
    bool dreamDungeonMode = false;  // true: Nightmare, false: Classic
    bool instantText = false;
    uint8_t enemyRandomization = ENEMIES_OFF;
    bool removeDreamCutscenes = false;
    bool olenDream = true;
    bool randomDoors = false;
    bool fastLoads = true;
    bool removeArmor = false;
    uint8_t randomStats = RANDOM_STATS_OFF;
    bool statChanges = false;  // false: mixed changes, true: buffs only
    uint8_t statTypes = STAT_TYPE_HP | STAT_TYPE_ATK;
    uint8_t statColors = STAT_COLORS_NO_CHANGE;  // set only by its switch
    uint8_t dreamProgressionWeight = 1;
    uint8_t dreamPriority = DREAM_PRIORITY_DEFAULT;
    uint8_t armorStrength = ARMOR_FULL;
    nlohmann::ordered_json balanceOverrides = nlohmann::ordered_json::array();
    uint8_t kingSnowDeathCount = 20;
    uint8_t startingHealth = 10;
    uint8_t startingMana = 0;
    uint16_t startingGold = 0;
    uint8_t casinoWinCountForLastReward = 4;
    bool moneyDrops = true;

    // ---- randomizer settings
    std::map<uint8_t, uint16_t> itemGilderValues;
    uint32_t seed = 0;
    bool allowSpoilerLog = true;
    uint8_t crestCount = 7;
    std::array<uint8_t, ITEM_COUNT> itemsDistributions{};
    std::vector<uint8_t> startingInventory;
    std::map<uint16_t, uint8_t> fixedItemSources;
    std::vector<uint16_t> itemSourcesWithoutProgression;

    // Fills the record for one generation, each layer over the one before:
    // the defaults; the option "permalink", or else a seed from the clock and
    // a preset file of "./presets/" (its name asked for when the option
    // "preset" gives none); the switches; the mode and instant-text prompts
    // where no switch or permalink answers them. Then validates the record.
    // Names in the preset are resolved through the items and the world.
    void from_arguments(const ArgumentMap& arguments, const ItemTable& items, const World& world,
                        const SettingsEnvironment& environment);

    // Throws RandomizerException with the first rule the record breaks.
    void validate() const;

    // Reads a preset document: its permalink alone when it has one, else its
    // "seed", "gameSettings" and "randomizerSettings" in document order.
    void load_preset_json(const nlohmann::ordered_json& preset, const ItemTable& items, const World& world);
    void load_game_settings_json(const nlohmann::ordered_json& json);
    void load_randomizer_settings_json(const nlohmann::ordered_json& json, const ItemTable& items,
                                       const World& world);

    // The settings as the log carries them: "gameSettings", then
    // "randomizerSettings", items and item sources by name. The seed and
    // statColors are not part of it.
    nlohmann::ordered_json to_json(const ItemTable& items, const World& world) const;

    // Fills the record from a permalink. Trims the text and removes its flag
    // groups while reading, so the caller's string changes. Fields the
    // permalink does not carry keep their values.
    void apply_permalink(std::string& permalink);

    // The permalink text of this record.
    std::string to_permalink() const;
};

}  // namespace kelmora
